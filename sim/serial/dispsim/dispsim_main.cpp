// dispsim: a chain of simulated displays on a pseudo-terminal, for the display-control library,
// the transfer tool and the calibration run to talk to as they would to a real line.
#include <X11/Xlib.h>

#include <csignal>
#include <memory>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "dispsim_args.h"
#include "platform/atomic_file.h"
#include "sim/display_state.h"
#include "sim/serial/pty_server.h"
#include "sim/serial/state_publisher.h"
#include "sim/serial/video_input.h"

namespace {

void report(const std::string& error) { std::cerr << "dispsim: " << error << "\n"; }

sim::serial::DisplaySimulator make_simulator(const dispsim::Args& args) {
  sim::serial::Chain chain = sim::serial::make_chain(args.displays, args.ids);
  sim::serial::set_model(chain, args.model);
  sim::serial::DisplaySimulator simulator(std::move(chain));
  for (const sim::serial::Fault& fault : args.faults) simulator.add_fault(fault);
  if (args.random_faults) simulator.set_random_faults(*args.random_faults);
  // With a display-state folder, the panel shows what the first display was given.
  const std::string state_dir = sim::display_state_dir();
  if (!state_dir.empty()) {
    sim::serial::DisplayStatePublisher publisher(
        state_dir, report);
    publisher(simulator.chain());  // the display as it starts
    simulator.set_state_listener(std::move(publisher));
  }
  return simulator;
}

// Blocks the stop signals in every thread (the server's thread inherits the mask), so that
// they arrive only where sigwait asks for them.
sigset_t block_stop_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  return signals;
}

// Xlib ends the process when the X server goes away; it says why first.
int x_connection_lost(Display*) {
  std::cerr << "dispsim: the X display of the video input went away\n";
  return 0;
}

// The screen the video input looks at, when one is asked for. Null, with `*error`, when it
// cannot be opened or there is no display-state folder to publish to.
std::unique_ptr<sim::serial::ScreenSampler> open_video_screen(const dispsim::Args& args, std::string* error) {
  if (sim::display_state_dir().empty()) {
    *error = "--video-input needs PVS_SIM_DIR, the display-state folder the patch is published to";
    return nullptr;
  }
  XSetIOErrorHandler(x_connection_lost);
  return sim::serial::open_x_screen(args.video_input, args.video_area, error);
}

// Samples the screen and publishes its patch; each patch published is also told on standard
// output ("patch R,G,B"), so that a driver can follow the picture.
std::unique_ptr<sim::serial::VideoInput> start_video_input(std::unique_ptr<sim::serial::ScreenSampler> screen) {
  const auto tell = [](const sim::CodeTriple& patch) {
    std::cout << "patch " << patch[0] << "," << patch[1] << "," << patch[2] << std::endl;
  };
  return std::make_unique<sim::serial::VideoInput>(std::move(screen), sim::display_state_dir(), tell, report);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  dispsim::Args args;
  std::string error;
  switch (dispsim::parse_args(arguments, &args, &error)) {
    case dispsim::ArgsError::kNone:
      break;
    case dispsim::ArgsError::kBadOption:
      std::cerr << "dispsim: " << error << "\nTry 'dispsim --help'.\n";
      return dispsim::kExitUsage;
    case dispsim::ArgsError::kBadScript:
      std::cerr << "dispsim: " << error << "\n";
      return dispsim::kExitScript;
  }
  if (args.help) {
    std::cout << dispsim::kUsage;
    return dispsim::kExitOk;
  }

  const sigset_t stop_signals = block_stop_signals();
  std::string traffic;
  try {
    sim::serial::ServerOptions options;
    options.pace = args.pace;
    sim::serial::PtyServer server(make_simulator(args), options);
    std::unique_ptr<sim::serial::ScreenSampler> screen;
    if (!args.video_input.empty()) {
      screen = open_video_screen(args, &error);
      if (!screen) {
        report(error);
        return dispsim::kExitSystem;
      }
    }
    if (!args.path_file.empty() &&
        !platform::write_file_atomically(args.path_file, server.device_path() + "\n", &error)) {
      std::cerr << "dispsim: " << error << "\n";
      return dispsim::kExitSystem;
    }
    std::cout << server.device_path() << std::endl;
    // After the path, which stays the first line of the output.
    std::unique_ptr<sim::serial::VideoInput> video_input;
    if (screen) video_input = start_video_input(std::move(screen));
    int signal = 0;
    sigwait(&stop_signals, &signal);
    traffic = server.with_simulator(
        [](sim::serial::DisplaySimulator& simulator) { return format_traffic(simulator.traffic()); });
  } catch (const std::system_error& failure) {
    std::cerr << "dispsim: no pseudo-terminal: " << failure.what() << "\n";
    return dispsim::kExitSystem;
  }
  if (!args.traffic_file.empty() &&
      !platform::write_file_atomically(args.traffic_file, traffic, &error)) {
    std::cerr << "dispsim: " << error << "\n";
    return dispsim::kExitSystem;
  }
  return dispsim::kExitOk;
}
