// One exchange of the serial link with the simulated display over a pseudo-terminal: a query
// with its answer, without and with the drain that waits for the line to go quiet afterwards.
#include <benchmark/benchmark.h>

#include <string>

#include "link/serial_link.h"
#include "sim/serial/pty_server.h"

namespace {

void BM_QueryRoundTrip(benchmark::State& state) {
  const int skip_drain = static_cast<int>(state.range(0));
  sim::serial::PtyServer server(sim::serial::DisplaySimulator(sim::serial::make_chain(1)));
  pavicom::LinkDevices devices = pavicom::LinkDevices::system();
  const std::string device = server.device_path();
  devices.resolve_port = [device](std::string_view) { return device; };
  pavicom::SerialLink link({}, pavicom::LinkSettings{}, devices);
  if (link.OpenPort("COM1", skip_drain, 10, 0) != 1) {
    state.SkipWithError("cannot open the simulator's port");
    return;
  }
  for (auto _ : state) {
    pavicom::ExchangeOutcome outcome = link.ExchangeValue("VLMP????\r\n", 1, 1);
    if (!outcome.ok) {
      state.SkipWithError("exchange failed");
      return;
    }
    benchmark::DoNotOptimize(outcome.text);
  }
}
BENCHMARK(BM_QueryRoundTrip)->Arg(1)->Arg(0)->ArgName("skip_drain")->Unit(benchmark::kMillisecond);

}  // namespace
