#pragma once
// The patch window: shows a calibration run's patches on a chosen screen, through SDL2 (X11 or
// Wayland). Fullscreen on an output, or a borderless window of given geometry; the patch is a
// centred area of a share of the screen on a background, or the full field. Codes go out as
// they are (output_codes.h): no colour management, no dithering, no scaling; an output of 30-bit
// depth gets 10-bit codes, any other 8-bit codes.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "patch_window/output_codes.h"
#include "platform/clock.h"

namespace patch_window {

struct Settings {
  int screen = 0;                   // the output to fill (0 = the first), unless `window` is set
  std::optional<Rect> window;       // a window of this geometry instead of a full screen
  double share = 0.10;              // the patch's share of the screen's area; 1 = full field
  Drive background{0, 0, 0};        // around the patch
  std::chrono::milliseconds settle{200};  // after the frame is out, before show returns
};

// What the window is, once open.
struct WindowInfo {
  int width = 0, height = 0;  // pixels
  int bits = 8;               // per channel of the codes it writes
  bool vsync = false;         // presents wait for the vertical blank
};

class PatchWindow {
 public:
  // Opens the window and shows the background. Null, with `*error` saying why (no video
  // device, no such screen, a window the renderer refuses), when it cannot.
  static std::unique_ptr<PatchWindow> open(const Settings& settings, platform::Clock& clock,
                                           std::string* error);
  ~PatchWindow();
  PatchWindow(const PatchWindow&) = delete;
  PatchWindow& operator=(const PatchWindow&) = delete;

  const WindowInfo& info() const { return info_; }

  // Draws the patch, presents the frame and waits the settle time on the clock: when it returns
  // true, the patch is on the screen. False, with `*error`, for a code above 4095 (nothing is
  // drawn) or a frame that could not be drawn.
  bool show(const Drive& drive, std::string* error);

  // Handles the window system's events (call it while idle): presents the last frame again
  // when the window was uncovered. False once the window was closed by the user.
  bool pump_events();

 private:
  struct Sdl;
  PatchWindow(const Settings& settings, platform::Clock& clock, std::unique_ptr<Sdl> sdl);
  bool present(const Drive& drive, std::string* error);

  Settings settings_;
  platform::Clock& clock_;
  std::unique_ptr<Sdl> sdl_;
  WindowInfo info_;
  Drive shown_;
};

}  // namespace patch_window
