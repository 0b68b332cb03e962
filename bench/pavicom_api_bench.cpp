// What a named command costs through the library's exports against the simulated display on a
// pseudo-terminal: a get of one value (query, log lines, one published value) with and without
// the drain after the reply, a set that is checked first and written, and the composite status
// of a standard display (five queries, seven published values, the model-family library).
#include <benchmark/benchmark.h>

#include <string>

#include "pavicom/pavicom.h"
#include "sim/serial/pty_server.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace {

struct Display {
  Display() {
    host.write("Pavisto.ini", "[Ports]\nFallback=0\n[Log]\nFolder=" + host.file("log") + "\n");
    host.write("Kestrane.ini", "[Families]\nPV-5501=7\n");
  }
  sim::serial::PtyServer server{sim::serial::DisplaySimulator(sim::serial::make_chain(1))};
  testsupport::TempDir host, runtime, data;
  testsupport::ScopedEnv host_env{"PVS_HOST_DIR", host.path()};
  testsupport::ScopedEnv runtime_env{"XDG_RUNTIME_DIR", runtime.path()};
  testsupport::ScopedEnv data_env{"PVS_PROGRAMDATA", data.path()};
  testsupport::ScopedEnv com1{"PVS_COM1", server.device_path()};
};

void run(benchmark::State& state, uint32_t options, const char* name, const char* option) {
  const Display display;
  PVSIF_HANDLE handle = PVSIF_Open("COM1", options);
  std::string out(PVSIF_RESULT_SIZE, '\0');
  int level = 0;
  for (auto _ : state) {
    int code;
    if (option != nullptr) {
      level = (level + 1) % 32;  // a new value every time: checked, then written
      code = PVSIF_SetCommand(handle, name, std::to_string(level).c_str());
    } else {
      code = PVSIF_GetCommand(handle, name, out.data());
    }
    if (code != PVSIF_OK) {
      state.SkipWithError("the command failed");
      break;
    }
  }
  PVSIF_Close(handle);
}

void BM_GetOneValue(benchmark::State& state) {
  run(state, state.range(0) ? PVSIF_OPTION_SKIP_DRAIN : 0, "volume", nullptr);
}
BENCHMARK(BM_GetOneValue)->Arg(1)->Arg(0)->ArgName("skip_drain")->Unit(benchmark::kMillisecond);

void BM_CheckedSet(benchmark::State& state) {
  run(state, PVSIF_OPTION_SKIP_DRAIN, "bright", "");
}
BENCHMARK(BM_CheckedSet)->Unit(benchmark::kMillisecond);

void BM_CompositeStatus(benchmark::State& state) {
  run(state, PVSIF_OPTION_SKIP_DRAIN, "status", nullptr);
}
BENCHMARK(BM_CompositeStatus)->Unit(benchmark::kMillisecond);

}  // namespace
