/*
 * Drives the patch window program over its pipes with a protocol of one line each way. The
 * constructor starts it and waits for a ready line; after that each show() sends a patch and
 * blocks until the same patch is echoed as shown. Any other answer, or none in time, goes to
 * fail(), which stops the program and throws, so a late answer cannot be mistaken for that of a
 * later patch.
 */
#include "devices/patch_window_process.h"

#include <climits>
#include <cstdlib>
#include <string_view>

#include "platform/file_read.h"
#include "platform/number_text.h"
#include "run/options.h"

namespace calibrate {
namespace {

std::string where(const patch_window::Settings& settings) {
  if (!settings.window) return "fullscreen on output " + std::to_string(settings.screen);
  const patch_window::Rect& w = *settings.window;
  return "a window of " + std::to_string(w.width) + "x" + std::to_string(w.height) + " at " + std::to_string(w.x) +
         "," + std::to_string(w.y);
}

}  // namespace

std::string x_display() {
  const char* name = std::getenv("DISPLAY");
  return name != nullptr ? name : "";
}

// For "ready 1920x1080 bits=10 vsync=1" the text after the prefix has its marks at 4, 9 and 17,
// which cut out 1920, 1080, 10 and 1. Marks that are absent or out of order, and numbers out of
// range, give none.
std::optional<patch_window::WindowInfo> parse_ready_line(const std::string& line) {
  constexpr std::string_view kReady = "ready ", kBits = " bits=", kVsync = " vsync=";
  std::string_view rest(line);
  if (rest.substr(0, kReady.size()) != kReady) return std::nullopt;
  rest.remove_prefix(kReady.size());
  const size_t x = rest.find('x'), bits = rest.find(kBits), vsync = rest.find(kVsync);
  // The order must hold before the fields are cut, since each length is a difference of two
  // positions and would wrap around if negative.
  if (x == std::string_view::npos || bits == std::string_view::npos || vsync == std::string_view::npos ||
      !(x < bits && bits < vsync)) {
    return std::nullopt;
  }
  const auto field = [&rest](size_t from, size_t to, int64_t min, int64_t max) {
    return platform::read_integer(rest.substr(from, to - from), min, max);
  };
  const auto width = field(0, x, 1, INT_MAX);
  const auto height = field(x + 1, bits, 1, INT_MAX);
  const auto depth = field(bits + kBits.size(), vsync, 1, 16);
  const auto synced = field(vsync + kVsync.size(), rest.size(), 0, 1);
  if (!width || !height || !depth || !synced) return std::nullopt;
  patch_window::WindowInfo info;
  info.width = static_cast<int>(*width);
  info.height = static_cast<int>(*height);
  info.bits = static_cast<int>(*depth);
  info.vsync = *synced == 1;
  return info;
}

PatchWindowProcess::PatchWindowProcess(const std::string& step, const std::string& program,
                                       const patch_window::Settings& settings, const std::string& error_file,
                                       RunLog& log)
    : settings_(settings), error_file_(error_file), log_(log) {
  const std::string screen = x_display();
  const std::vector<std::string> args = patch_window_arguments(settings);
  log_.note("starting " + command_text("patch_window", args) + " on the X display \"" + screen + "\"");
  process_.emplace(program, args, error_file, BackgroundProcess::Input::kPiped);
  if (!process_->started()) fail(step, "cannot be started: " + process_->error());
  const std::optional<std::string> ready = process_->read_line(kOpenLimit);
  // No line at all and a line that does not parse both leave info empty; ready tells them apart
  // for the message.
  const std::optional<patch_window::WindowInfo> info = ready ? parse_ready_line(*ready) : std::nullopt;
  if (!info) {
    fail(step, ready ? "said \"" + *ready + "\" instead of being ready"
                     : "opened no window on the X display \"" + screen + "\" (DISPLAY)");
  }
  info_ = *info;
  description_ = "the patch window " + where(settings) + " of the X display " + screen + " (" +
                 std::to_string(info_.width) + "x" + std::to_string(info_.height) + ", " +
                 std::to_string(info_.bits) + " bits a channel)";
  log_.note(description_);
}

PatchWindowProcess::~PatchWindowProcess() {
  if (!process_) return;
  process_->send("quit\n");
  // The status is the program's own exit code, or 143 (128 + 15) when SIGTERM ended it. After a
  // failure the process is already stopped, and this gives the same value again.
  const int status = process_->stop();
  log_.note("the patch window closed (exit status " + std::to_string(status) + ")");
}

std::string PatchWindowProcess::last_message() const {
  std::string text, error;
  if (platform::read_regular_file(error_file_, platform::Links::kFollow, &text, &error) != platform::FileRead::kRead) {
    return "";
  }
  while (!text.empty() && text.back() == '\n') text.pop_back();
  // With no line break left, find_last_of gives npos, and npos + 1 wraps to 0, so the whole text
  // is returned.
  return text.substr(text.find_last_of('\n') + 1);
}

void PatchWindowProcess::fail(const std::string& step, const std::string& what) {
  // Stopping comes first, so that the program has finished writing its messages before the last
  // one is read. A program that never started gives -1, and the message then leaves the status
  // out.
  const int status = process_ ? process_->stop() : -1;
  const std::string said = last_message();
  throw StepFailed(step, "the patch window " + what + (status >= 0 ? " (exit status " + std::to_string(status) + ")" : "") +
                             (said.empty() ? "" : ": " + said) + "; its messages are in " + error_file_);
}

void PatchWindowProcess::show(const std::string& step, const patch_window::Drive& drive) {
  const std::string patch = patch_window::drive_text(drive);
  if (!process_->send(patch + "\n")) fail(step, "has ended before patch " + patch);
  // The settle time is added because the program waits it out before answering: a settle of 500 ms
  // allows 10500 ms in all.
  const std::optional<std::string> answer = process_->read_line(settings_.settle + kAnswerLimit);
  if (answer && *answer == "shown " + patch) return;
  if (!answer) fail(step, "did not show patch " + patch + " in time");
  fail(step, "answered \"" + *answer + "\" to patch " + patch);
}

}  // namespace calibrate
