/*
 * Lays out the device folder, points the device libraries at it through environment variables and
 * runs dispsim for as long as the object lives. The constructor works in a fixed order: folders,
 * state files, environment, process, and last the port mapping, which needs the path that dispsim
 * prints as its first line. A failure on the way throws StepFailed, so an object that exists has a
 * simulator that answered. The free functions turn settings into text and arguments, and pass
 * patches on to the display's state folder.
 */
#include "devices/simulated_devices.h"

#include <chrono>

#include "sim/display_state.h"
#include "run/step_files.h"

namespace calibrate {
namespace {

// How long the simulator may take to open its pseudo-terminal.
constexpr std::chrono::milliseconds kStartLimit{10000};

// With line faults: the seed, and the share of the commands (per mille) that misbehave: one in
// ten of the display commands, one in a hundred and twenty-five of the binary frames (a LUT's
// transfer and read-back are about sixty frames, and one fault fails the transfer).
constexpr uint64_t kFaultSeed = 15;
constexpr int kFaultsPerMille = 100;
constexpr int kBinaryFaultsPerMille = 8;

constexpr char kPavistoIni[] =
    "; The display-control settings of calibrate's simulated display.\n"
    "[Common]\n"
    "OpenTimeout=5\n"
    "[Ports]\n"
    "Fallback=0\n";

}  // namespace

std::string instrument_setup_text(const SimulationSettings& settings) {
  std::string text = "# The simulated instrument of calibrate's run.\n";
  // The test is for a seed being given, not for its value, so a seed of 0 is written too.
  if (settings.noise_seed) text += "NoiseSeed=" + std::to_string(*settings.noise_seed) + "\n";
  if (settings.line_faults) text += "Fail.TriggerMeasurement=10\nFail.TriggerMeasurement.Times=1\n";
  return text;
}

std::vector<std::string> simulator_arguments(const SimulationSettings& settings,
                                             const std::string& traffic_file) {
  std::vector<std::string> args{"--traffic", traffic_file};
  // Each fault line becomes a --fault pair of its own, so a line with blanks in it stays one
  // argument.
  for (const std::string& fault : settings.faults) args.insert(args.end(), {"--fault", fault});
  if (!settings.video_input.empty()) args.insert(args.end(), {"--video-input", settings.video_input});
  if (!settings.video_area.empty()) args.insert(args.end(), {"--video-area", settings.video_area});
  if (settings.line_faults) {
    // One argument holds all three figures, here "15,100,8": the seed, then the two shares per
    // mille.
    args.insert(args.end(), {"--random-faults", std::to_string(kFaultSeed) + "," + std::to_string(kFaultsPerMille) +
                                                    "," + std::to_string(kBinaryFaultsPerMille)});
  }
  return args;
}

// state_dir_ is built from folder_, so folder_ has to stay declared before it. When the body
// throws, the destructor does not run, but the finished members are still destroyed in reverse
// order, dispsim_ before environment_.
SimulatedDevices::SimulatedDevices(const std::string& step, const std::string& dispsim,
                                   const std::string& folder, const SimulationSettings& settings, RunLog& log)
    : folder_(folder + "/devices"), state_dir_(folder_ + "/state"), port_("COM" + std::to_string(kSimulatorPort)),
      log_(log) {
  // The empty name stands for the device folder itself and comes first, since the others lie
  // inside it.
  for (const char* sub : {"", "/state", "/host", "/programdata"}) make_folder_or_fail(step, folder_ + sub);
  std::string error;
  if (!sim::write_unit(state_dir_, settings.unit, &error)) throw StepFailed(step, error);
  if (settings.set_up_instrument) write_file_or_fail(step, state_dir_ + "/Instrument.txt", instrument_setup_text(settings));
  write_file_or_fail(step, folder_ + "/host/Pavisto.ini", kPavistoIni);

  // The state folder is not among dispsim's arguments, so this variable has to be set before the
  // process starts.
  environment_.set(sim::kDisplayStateVariable, state_dir_);
  environment_.set("PVS_HOST_DIR", folder_ + "/host");
  environment_.set("PVS_PROGRAMDATA", folder_ + "/programdata");

  const std::vector<std::string> args = simulator_arguments(settings, folder_ + "/traffic.txt");
  log_.note("starting " + command_text("dispsim", args));
  dispsim_.emplace(dispsim, args, folder_ + "/dispsim.log");
  if (!dispsim_->started()) throw StepFailed(step, dispsim_->error());
  const std::optional<std::string> path = dispsim_->read_line(kStartLimit);
  if (!path || path->empty()) {
    // Stopping the process first yields the exit status for the message.
    const int status = dispsim_->stop();
    throw StepFailed(step, "the serial display simulator did not start (exit status " + std::to_string(status) +
                               "; its messages are in " + folder_ + "/dispsim.log)");
  }
  device_ = *path;
  // For port 1 the variable is PVS_COM1, and it can only be set now that the path is known.
  environment_.set("PVS_" + port_, device_);
  log_.note("the simulated display (process " + std::to_string(dispsim_->pid()) + ") answers on " + device_ +
            ", mapped as " + port_);
}

SimulatedDevices::~SimulatedDevices() { stop(); }

int SimulatedDevices::stop() {
  if (dispsim_) {
    stop_status_ = dispsim_->stop();
    log_.note("the simulated display stopped (exit status " + std::to_string(stop_status_) + ")");
    // Emptying dispsim_ makes a later call, the destructor's included, skip the block and return
    // the status kept above.
    dispsim_.reset();
  }
  return stop_status_;
}

std::string simulated_screen_folder() { return sim::display_state_dir(); }

bool show_on_simulated_screen(const std::string& folder, const lutcore::CodeTriple& codes, std::string* error) {
  return sim::write_patch(folder, codes, error);
}

}  // namespace calibrate
