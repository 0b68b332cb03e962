// patch_window: shows a calibration run's patches on a screen, one patch a line of standard
// input, so that a run drives it as a child process.
#include <poll.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "patch_args.h"
#include "patch_window/patch_window.h"
#include "platform/clock.h"

namespace {

constexpr int kIdlePollMs = 20;  // how often the window's events are handled while no line comes

// The next line of standard input, handling the window's events while waiting. False at the
// end of the input or when the user closed the window.
bool next_line(patch_window::PatchWindow& window, std::string* line) {
  for (;;) {
    if (!window.pump_events()) return false;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, kIdlePollMs) > 0) return static_cast<bool>(std::getline(std::cin, *line));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  patch_program::Args args;
  std::string error;
  if (!patch_program::parse_args(arguments, &args, &error)) {
    std::cerr << "patch_window: " << error << "\nTry 'patch_window --help'.\n";
    return patch_program::kExitUsage;
  }
  if (args.help) {
    std::cout << patch_program::kUsage;
    return patch_program::kExitOk;
  }
  auto window = patch_window::PatchWindow::open(args.settings, platform::system_clock(), &error);
  if (!window) {
    std::cerr << "patch_window: " << error << "\n";
    return patch_program::kExitNoWindow;
  }
  const patch_window::WindowInfo& info = window->info();
  std::cout << "ready " << info.width << "x" << info.height << " bits=" << info.bits
            << " vsync=" << (info.vsync ? 1 : 0) << std::endl;
  std::string line;
  while (next_line(*window, &line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "quit") break;
    const auto drive = patch_program::parse_drive(line, &error);
    if (drive && window->show(*drive, &error)) {
      std::cout << "shown " << patch_window::drive_text(*drive) << std::endl;
    } else {
      std::cout << "error: " << error << std::endl;
    }
  }
  return patch_program::kExitOk;
}
