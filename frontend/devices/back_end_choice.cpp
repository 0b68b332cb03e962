/*
 * Assembles the display, patch source and instrument that a run works with, according to its
 * options. The direct road uses one object for both display and instrument and returns early.
 * Otherwise the simulator, if chosen, comes first because it supplies the port and state folder;
 * the patch source follows, then the serial display that uses it, and the instrument last. A
 * failure along the way is thrown as StepFailed, and what was opened before is released by its
 * shared pointers.
 */
#include "devices/back_end_choice.h"

#include <unistd.h>

#include <iostream>

#include "devices/argyll_instrument.h"
#include "devices/patch_window_process.h"
#include "devices/sensor_instrument.h"
#include "devices/serial_display.h"
#include "devices/simulated_devices.h"
#include "devices/simulated_video_patches.h"
#include "devices/state_folder_patches.h"
#include "devices/vpanel_road.h"
#include "run/step_files.h"

namespace calibrate {
namespace {

// Display and instrument share one VpanelRoad, so what one shows is what the other measures, and
// it lives until both pointers are gone. No separate patch source or simulation is set.
BackEnds direct_road(const RunOptions& options, const Programs& programs, RunLog& log, const std::string& folder) {
  const auto road = std::make_shared<VpanelRoad>(programs, log, folder, options.unit, options.noise);
  BackEnds back_ends;
  back_ends.instrument_account = InstrumentTimeAccount(folder);
  back_ends.display = road;
  back_ends.instrument = road;
  return back_ends;
}

// Where the display's patches go: the state folder `state_dir` of a simulated display, or the
// patch window (watched through the simulator's video input when `simulated`).
std::shared_ptr<PatchSource> open_patches(const RunOptions& options, const Programs& programs, RunLog& log,
                                          const std::string& devices_dir, const std::string& state_dir,
                                          bool simulated) {
  if (options.patches == PatchKind::kWindow) {
    // Held by a unique pointer because its final owner depends on the case: it is either handed
    // out directly or moved into the wrapper that also writes for the simulator.
    auto window = std::make_unique<PatchWindowProcess>(kPatchesStep, programs.patch_window, options.patch_window,
                                                       devices_dir + "/patch_window.log", log);
    if (!simulated) return std::shared_ptr<PatchSource>(std::move(window));
    return std::make_shared<SimulatedVideoPatches>(std::move(window), state_dir);
  }
  // Reached only for state-folder patches. A simulated display brings its own folder, so an empty
  // name means a display on a given port with no simulator folder known for it.
  if (state_dir.empty()) {
    throw StepFailed(kDisplayStep, "the patches of a display on " + options.port +
                                       " are shown on its screen through the patch window (--patches window); "
                                       "--patches state shows them on a simulated display's screen: set PVS_SIM_DIR "
                                       "to the state folder of a serial display simulator mapped as " +
                                       options.port);
  }
  return std::make_shared<StateFolderPatches>(state_dir);
}

// Carries the description along because the Instrument pointer is used without knowing the
// concrete class that can give it.
struct OpenedInstrument {
  std::shared_ptr<Instrument> instrument;
  std::string description;
};

// Every instrument kind other than Argyll goes through the sensor adapter, the simulated one
// included.
OpenedInstrument open_instrument(const RunOptions& options, const Programs& programs, RunLog& log) {
  if (options.instrument == InstrumentKind::kArgyll) {
    argyll::SpotreadOptions spotread;
    spotread.program = programs.spotread;
    spotread.instrument = options.argyll_instrument;
    // A terminal already shows the user's Enter, so the prompt adds a line end only when standard
    // input is something else, such as a pipe.
    spotread.user_prompt = console_user_prompt(std::cin, std::cout, ::isatty(STDIN_FILENO) == 1);
    // Blocks until spotread is ready, or throws under the instrument step.
    const auto argyll = std::make_shared<ArgyllInstrument>(kInstrumentStep, spotread, log);
    return {argyll, argyll->description()};
  }
  const auto sensor = std::make_shared<SensorInstrument>(kInstrumentStep, programs.sensor_adapter, log);
  return {sensor, sensor->description() + " through the sensor adapter"};
}

}  // namespace

BackEnds open_back_ends(const RunOptions& options, const Programs& programs, RunLog& log,
                        const std::string& folder, LiveLine* live) {
  // Leaves before any port, patch source or device folder is considered, so those options play no
  // part on this road.
  if (options.display == DisplayKind::kVpanel) return direct_road(options, programs, log, folder);

  BackEnds back_ends;
  SerialDisplaySetup setup;
  setup.work_dir = folder + "/devices";
  setup.input = options.input;
  setup.live = live;
  // Stays empty when no simulator is involved; the choice of patch source and time account below
  // depends on that.
  std::string state_dir;  // the simulated display's, when there is one
  const bool window = options.patches == PatchKind::kWindow;
  if (options.display == DisplayKind::kSimulator) {
    SimulationSettings settings;
    settings.unit = options.unit;
    // The simulator prepares an instrument only when the run uses the simulated one; other kinds
    // are left as they are.
    settings.set_up_instrument = options.instrument == InstrumentKind::kSimulated;
    // With noise on, the seed is fixed, so repeated runs ask the simulator for the same seed.
    if (options.noise) settings.noise_seed = 1;
    settings.line_faults = options.line_faults;
    if (window) {
      // The simulator must watch the same X display the window opens on, so a missing DISPLAY
      // stops the run before the simulator is started.
      settings.video_input = x_display();
      if (settings.video_input.empty()) {
        throw StepFailed(kPatchesStep, "the patch window needs an X display, and DISPLAY is not set");
      }
      settings.video_area = simulated_video_area(options.patch_window);
    }
    // Has to exist before the next lines, as the port and the state folder are read from it.
    back_ends.simulation =
        std::make_shared<SimulatedDevices>(kDisplayStep, programs.dispsim, folder, settings, log);
    setup.port = back_ends.simulation->port();
    state_dir = back_ends.simulation->state_dir();
    setup.fresh = true;
    back_ends.display_description = "the serial display simulator on " + setup.port + " (" +
                                    back_ends.simulation->device_path() + "), unit " + std::to_string(options.unit);
  } else {
    setup.port = options.port;
    // May name the folder of a simulator started outside this run, in which case a display on an
    // ordinary port can still show state-folder patches.
    state_dir = simulated_screen_folder();
    // The folder must exist before the patch source is opened, because the patch window's log is
    // placed in it.
    make_folder_or_fail(kDisplayStep, setup.work_dir);
    back_ends.display_description = "the display on " + setup.port;
  }
  // Whether the run has its own simulation, not whether a state folder is known, decides if a
  // patch window is also fed to the simulator's video input.
  back_ends.patches = open_patches(options, programs, log, setup.work_dir, state_dir, back_ends.simulation != nullptr);
  setup.patches = back_ends.patches;
  // A simulated display shows its state folder unless told otherwise.
  if (!back_ends.simulation || window) back_ends.display_description += ", patches on " + back_ends.patches->description();
  // The simulated instruments keep their time account in the simulated display's state folder.
  back_ends.instrument_account = state_dir.empty() || options.instrument == InstrumentKind::kArgyll
                                     ? InstrumentTimeAccount()
                                     : InstrumentTimeAccount(state_dir);
  // The setup is complete only here: port, patches, input and live line are all filled in by now.
  back_ends.display = std::make_shared<SerialDisplay>(kDisplayStep, programs, setup, log);
  // Opened last, so a display that cannot be reached ends the run before the user is asked to
  // handle an instrument.
  OpenedInstrument opened = open_instrument(options, programs, log);
  back_ends.instrument = opened.instrument;
  back_ends.instrument_description =
      opened.description +
      (back_ends.simulation && options.instrument == InstrumentKind::kSimulated ? ", set up by the run" : "");
  return back_ends;
}

}  // namespace calibrate
