// dispsim: a chain of simulated displays on a pseudo-terminal, for the display-control library,
// the transfer tool and the calibration run to talk to as they would to a real line.
#include <csignal>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "dispsim_args.h"
#include "platform/atomic_file.h"
#include "sim/display_state.h"
#include "sim/serial/pty_server.h"
#include "sim/serial/state_publisher.h"

namespace {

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
        state_dir, [](const std::string& error) { std::cerr << "dispsim: " << error << "\n"; });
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
    if (!args.path_file.empty() &&
        !platform::write_file_atomically(args.path_file, server.device_path() + "\n", &error)) {
      std::cerr << "dispsim: " << error << "\n";
      return dispsim::kExitSystem;
    }
    std::cout << server.device_path() << std::endl;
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
