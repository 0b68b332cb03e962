#pragma once
// The simulated display behind a serial port, without a terminal or a thread: what is written
// goes to the simulator, its answer is what the reads hand out (pauses between its parts are not
// kept), and a read that finds nothing returns at once, as if its deadline had passed. For tests
// that drive the protocols' time-outs with a manual clock.
#include <string>

#include "platform/serial_port.h"
#include "sim/serial/simulator.h"

namespace sim::serial {

class SimulatorPort : public platform::SerialPort {
 public:
  // The simulator stays the caller's and must outlive the port.
  explicit SimulatorPort(DisplaySimulator& simulator) : simulator_(simulator) {}

  void set_timeouts(const platform::SerialTimeouts&) override {}
  size_t read(void* buffer, size_t size) override;
  size_t write(const void* data, size_t size) override;
  void purge_input() override { incoming_.clear(); }
  void purge_output() override {}

 private:
  DisplaySimulator& simulator_;
  std::string incoming_;
};

}  // namespace sim::serial
