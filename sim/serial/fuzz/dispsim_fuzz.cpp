// Feeds arbitrary bytes to the simulated display as they would come from the line, and to the
// fault-script reader: both must answer or refuse, never crash. Every reply chunk sent must
// come from a complete command line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/serial/faults.h"
#include "sim/serial/simulator.h"
#include "sim/serial/wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  sim::serial::DisplaySimulator simulator(sim::serial::make_chain(3, {1, 2, 3}));
  // Split the input in two calls, so that command lines also straddle reads.
  const size_t half = size / 2;
  const auto first = simulator.receive(bytes.substr(0, half));
  const auto second = simulator.receive(bytes.substr(half));
  const bool any_line = bytes.find_first_of("\r\n") != std::string_view::npos;
  if (!any_line && (!first.empty() || !second.empty())) __builtin_trap();

  std::vector<sim::serial::Fault> faults;
  std::string error;
  if (!sim::serial::parse_fault_script(bytes, &faults, &error) && error.empty()) __builtin_trap();
  (void)sim::serial::parse_random_faults(bytes);
  const auto fields = sim::serial::split_frame_fields(bytes);
  if (fields.empty()) __builtin_trap();
  return 0;
}
