#include "devices/back_end_choice.h"

#include "devices/sensor_instrument.h"
#include "devices/serial_display.h"
#include "devices/simulated_devices.h"
#include "run/step_files.h"
#include "devices/vpanel_road.h"

namespace calibrate {
namespace {

BackEnds direct_road(const RunOptions& options, const Programs& programs, RunLog& log, const std::string& folder) {
  const auto road = std::make_shared<VpanelRoad>(programs, log, folder, options.unit, options.noise);
  BackEnds back_ends;
  back_ends.instrument_account = InstrumentTimeAccount(folder);
  back_ends.display = road;
  back_ends.instrument = road;
  return back_ends;
}

}  // namespace

BackEnds open_back_ends(const RunOptions& options, const Programs& programs, RunLog& log,
                        const std::string& folder, LiveLine* live) {
  if (options.display == DisplayKind::kVpanel) return direct_road(options, programs, log, folder);

  BackEnds back_ends;
  SerialDisplaySetup setup;
  setup.work_dir = folder + "/devices";
  setup.input = options.input;
  setup.live = live;
  if (options.display == DisplayKind::kSimulator) {
    SimulationSettings settings;
    settings.unit = options.unit;
    settings.set_up_instrument = options.instrument == InstrumentKind::kSimulated;
    if (options.noise) settings.noise_seed = 1;
    settings.line_faults = options.line_faults;
    back_ends.simulation =
        std::make_shared<SimulatedDevices>(kDisplayStep, programs.dispsim, folder, settings, log);
    setup.port = back_ends.simulation->port();
    setup.screen_dir = back_ends.simulation->state_dir();
    setup.fresh = true;
    back_ends.display_description = "the serial display simulator on " + setup.port + " (" +
                                    back_ends.simulation->device_path() + "), unit " + std::to_string(options.unit);
  } else {
    setup.port = options.port;
    // The patches reach a display through its video input, from the front end's patch window;
    // this build shows them on a simulated display's screen only.
    setup.screen_dir = simulated_screen_folder();
    if (setup.screen_dir.empty()) {
      throw StepFailed(kDisplayStep, "the patches of a display on " + setup.port +
                                         " are shown on its screen through the front end's patch window, which "
                                         "this build does not have; it shows them on a simulated display's screen: "
                                         "set PVS_SIM_DIR to the state folder of a serial display simulator mapped "
                                         "as " + setup.port);
    }
    make_folder_or_fail(kDisplayStep, setup.work_dir);
    back_ends.display_description = "the display on " + setup.port + ", patches on the screen of " + setup.screen_dir;
  }
  back_ends.instrument_account = InstrumentTimeAccount(setup.screen_dir);
  back_ends.display = std::make_shared<SerialDisplay>(kDisplayStep, programs, setup, log);
  const auto sensor = std::make_shared<SensorInstrument>(kInstrumentStep, programs.sensor_adapter, log);
  back_ends.instrument = sensor;
  back_ends.instrument_description =
      sensor->description() + " through the sensor adapter" +
      (back_ends.simulation && options.instrument == InstrumentKind::kSimulated ? ", set up by the run" : "");
  return back_ends;
}

}  // namespace calibrate
