// The simulated devices of --display sim: the folder, the environment and the simulator as a
// process, mapped as a COM port, and all of it gone again afterwards.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/com_port.h"
#include "platform/serial_port.h"
#include "devices/simulated_devices.h"
#include "step_failure.h"
#include "testsupport/temp_dir.h"

namespace {

using std::chrono::milliseconds;

// The inner block stands for the run: constructing the devices starts the simulator and sets the
// environment, and leaving the block undoes both. What must hold during the run is checked inside,
// what must be left behind after it. The folder and the log are declared outside because the
// devices use them until they are destroyed.
TEST(SimulatedDevices, TheSimulatorAnswersOnItsPortUntilTheRunEnds) {
  testsupport::TempDir work;
  calibrate::RunLog log(work.file("calibrate.log"));
  calibrate::SimulationSettings settings;
  settings.unit = 3;
  {
    calibrate::SimulatedDevices devices("display", std::string(PVS_BIN_DIR) + "/dispsim", work.path(), settings, log);
    EXPECT_EQ(devices.port(), "COM1");
    EXPECT_EQ(std::getenv("PVS_SIM_DIR"), devices.state_dir());
    EXPECT_EQ(testsupport::read_file(devices.state_dir() + "/Unit.txt"), "3\n");
    // The libraries find the simulator through the COM mapping, and nothing else.
    EXPECT_EQ(platform::com_port_device("COM1"), devices.device_path());
    EXPECT_EQ(platform::com_port_device("COM2"), "");
    platform::SerialOpenResult opened = platform::open_serial_port(devices.device_path(), 9600);
    ASSERT_TRUE(opened.port);
    opened.port->set_timeouts({milliseconds(0), milliseconds(500), milliseconds(0), milliseconds(100)});
    ASSERT_EQ(opened.port->write("INF1????\r\n", 10), 10u);
    // Nine bytes are the seven of PV-5501 plus CR and LF, with no room for a terminating zero, so
    // the string below is built with an explicit length.
    char reply[9] = {};
    ASSERT_EQ(opened.port->read(reply, sizeof reply), sizeof reply);
    EXPECT_EQ(std::string(reply, sizeof reply), "PV-5501\r\n");
  }
  EXPECT_EQ(std::getenv("PVS_SIM_DIR"), nullptr);
  EXPECT_EQ(std::getenv("PVS_COM1"), nullptr);
  EXPECT_NE(testsupport::read_file(work.file("devices/traffic.txt")).find("< INF1????"), std::string::npos);
  // The log object is still open here, so the stop line must already have reached the file when
  // the devices are gone.
  const std::string logged = testsupport::read_file(work.file("calibrate.log"));
  EXPECT_NE(logged.find("# the simulated display stopped (exit status 0)"), std::string::npos) << logged;
}

TEST(SimulatedDevices, SettingsBecomeTheInstrumentsSetUpAndTheSimulatorsOptions) {
  calibrate::SimulationSettings quiet;
  EXPECT_EQ(calibrate::instrument_setup_text(quiet), "# The simulated instrument of calibrate's run.\n");
  EXPECT_EQ(calibrate::simulator_arguments(quiet, "t.txt"), (std::vector<std::string>{"--traffic", "t.txt"}));
  calibrate::SimulationSettings faulty;
  faulty.noise_seed = 4;
  faulty.line_faults = true;
  EXPECT_EQ(calibrate::instrument_setup_text(faulty),
            "# The simulated instrument of calibrate's run.\nNoiseSeed=4\n"
            "Fail.TriggerMeasurement=10\nFail.TriggerMeasurement.Times=1\n");
  const std::vector<std::string> args = calibrate::simulator_arguments(faulty, "t.txt");
  // Two more than the quiet run's two. The size is asserted because args[2] would be out of range
  // if the faults added no option.
  ASSERT_EQ(args.size(), 4u);
  EXPECT_EQ(args[2], "--random-faults");
}

TEST(SimulatedDevices, ASimulatorThatCannotStartStopsTheStep) {
  testsupport::TempDir work;
  calibrate::RunLog log(work.file("calibrate.log"));
  // The constructor itself must throw. No SimulatedDevices object is completed, so its destructor
  // does not run, and the constructor has to leave PVS_SIM_DIR unset on this path.
  const std::string message = calibrate_test::failure_of([&] {
    calibrate::SimulatedDevices("display", work.file("no-dispsim"), work.path(), {}, log);
  });
  EXPECT_EQ(message, "display: cannot start " + work.file("no-dispsim") + ": No such file or directory");
  EXPECT_EQ(std::getenv("PVS_SIM_DIR"), nullptr);
}

}  // namespace
