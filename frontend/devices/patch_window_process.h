#pragma once
// The patch window as a process beside the run: the program patch_window, started on the X
// display of DISPLAY with the run's settings, shown one patch a line. Each show returns once the
// program has presented the frame and waited the settle time. The window is closed ("quit",
// then stopped as any child) when the object goes.
#include <optional>
#include <string>

#include "devices/background_process.h"
#include "devices/patch_source.h"
#include "patch_window/patch_window.h"
#include "run/steps.h"

namespace calibrate {

// The X display the patch window opens on (DISPLAY); empty when none is set.
std::string x_display();

class PatchWindowProcess : public PatchSource {
 public:
  // How long the window may take to open, and to answer beyond its settle time.
  static constexpr std::chrono::milliseconds kOpenLimit{15000};
  static constexpr std::chrono::milliseconds kAnswerLimit{10000};

  // Starts `program` with the settings, its messages appended to `error_file`. Throws
  // StepFailed(step) when it shows no window, with what it said.
  PatchWindowProcess(const std::string& step, const std::string& program, const patch_window::Settings& settings,
                     const std::string& error_file, RunLog& log);
  ~PatchWindowProcess() override;
  PatchWindowProcess(const PatchWindowProcess&) = delete;
  PatchWindowProcess& operator=(const PatchWindowProcess&) = delete;

  void show(const std::string& step, const patch_window::Drive& drive) override;
  std::string description() const override { return description_; }

  // What the window is: its size and the bits per channel of the codes it sends.
  const patch_window::WindowInfo& info() const { return info_; }

 private:
  // What the program last said on its standard error, for a failure's message.
  std::string last_message() const;
  [[noreturn]] void fail(const std::string& step, const std::string& what);

  patch_window::Settings settings_;
  std::string error_file_;
  RunLog& log_;
  std::optional<BackgroundProcess> process_;
  patch_window::WindowInfo info_;
  std::string description_;
};

// The window's first line, "ready WxH bits=B vsync=V"; none for anything else.
std::optional<patch_window::WindowInfo> parse_ready_line(const std::string& line);

}  // namespace calibrate
