#pragma once
// A serial display simulator the test starts itself, mapped as a COM port, for runs of
// calibrate on --display COMn: its state folder in PVS_SIM_DIR, its instrument left as the SDK
// has it (a test writes "Instrument.txt" where it wants faults). Stopped when the object goes.
#include <string>

#include "devices/simulated_devices.h"
#include "testsupport/temp_dir.h"

namespace calibrate_test {

class PortSimulator {
 public:
  explicit PortSimulator(const testsupport::TempDir& dir)
      : log_(dir.file("devices.log")),
        devices_("display", std::string(PVS_BIN_DIR) + "/dispsim", dir.path(), settings(), log_) {}

  const std::string& port() const { return devices_.port(); }  // "COM1"

 private:
  static calibrate::SimulationSettings settings() {
    calibrate::SimulationSettings settings;
    settings.set_up_instrument = false;
    return settings;
  }

  calibrate::RunLog log_;
  calibrate::SimulatedDevices devices_;
};

}  // namespace calibrate_test
