#pragma once
// The simulated devices of a run over the device side (--display sim): the serial display
// simulator dispsim, started on a pseudo-terminal as a process of its own and mapped as a COM
// port, and the simulated instrument of the sensor adapter's SDK, which measures what the
// simulator publishes of its display. What they keep lies in the working folder's "devices"
// folder, and the run points the device libraries and programs at it through the environment:
//
//   devices/state/        the display's state (PVS_SIM_DIR): unit, power, backlight, LUT memories,
//                         white-balance data, the patch on screen; "Instrument.txt"
//   devices/host/         "Pavisto.ini" of the display-control library and the transfer program
//                         (PVS_HOST_DIR): only the mapped port exists, the lock is waited for 5 s
//   devices/programdata/  their logs (PVS_PROGRAMDATA): Pavicom.log, Binary.txt
//   devices/dispsim.log   what the simulator printed; devices/traffic.txt its traffic, written
//                         when it stops
//
// The simulator is stopped, and the environment put back, when the object goes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devices/background_process.h"
#include "lutcore/patch_codes.h"
#include "run/run_environment.h"
#include "run/steps.h"

namespace calibrate {

struct SimulationSettings {
  uint32_t unit = 1;                  // the simulated unit the display is
  bool set_up_instrument = true;      // write "Instrument.txt" (else the SDK's defaults)
  std::optional<uint64_t> noise_seed; // instrument noise
  bool line_faults = false;           // the simulator and the instrument misbehave now and then
  std::vector<std::string> faults;    // lines of a fault script for the simulator
  // The X display the simulated display takes its picture from (its video input), and the area
  // of the screen it looks at ("X,Y,W,H"); empty: the patches come through its state folder, and
  // it looks at the middle of the screen.
  std::string video_input, video_area;
};

// The COM port the simulator is mapped as.
inline constexpr int kSimulatorPort = 1;

class SimulatedDevices {
 public:
  // Sets up the folder and the environment and starts the simulator. Throws StepFailed(step)
  // when a file cannot be written or the simulator does not start.
  SimulatedDevices(const std::string& step, const std::string& dispsim, const std::string& folder,
                   const SimulationSettings& settings, RunLog& log);
  ~SimulatedDevices();

  const std::string& port() const { return port_; }             // "COM1"
  const std::string& device_path() const { return device_; }    // the pseudo-terminal
  const std::string& state_dir() const { return state_dir_; }   // PVS_SIM_DIR

  // Stops the simulator (it writes its traffic) and returns its exit status; 0 is a clean stop.
  // Later calls return the same.
  int stop();

 private:
  RunEnvironment environment_;
  std::string folder_, state_dir_, port_, device_;
  RunLog& log_;
  std::optional<BackgroundProcess> dispsim_;
  int stop_status_ = -1;
};

// The text of "Instrument.txt" for the settings: noise, and with line faults one measurement
// that fails.
std::string instrument_setup_text(const SimulationSettings& settings);

// The simulated display's screen: the state folder this process was pointed at (PVS_SIM_DIR),
// empty when none.
std::string simulated_screen_folder();
// Puts a patch of drive codes on the screen of the simulated display whose state is in
// `folder`; false with the reason when it cannot be written.
bool show_on_simulated_screen(const std::string& folder, const lutcore::CodeTriple& codes, std::string* error);

// The options of dispsim for the settings, its traffic written to `traffic_file`.
std::vector<std::string> simulator_arguments(const SimulationSettings& settings,
                                             const std::string& traffic_file);

}  // namespace calibrate
