/*
 * Opens an SDL window and fills it with a background and a centred patch, pixel by pixel through a
 * streaming texture. open builds the SDL objects in order, each step needing the one before, and
 * ends by drawing the background. show then draws one patch and waits the settle time. Both draw
 * through present, which remembers the last drive so that pump_events can repaint it when the
 * window is uncovered. The owner has to call pump_events regularly, since that is where a request
 * to close is noticed.
 */
#include "patch_window/patch_window.h"

#include <SDL.h>

#include <cstring>
#include <utility>

namespace patch_window {

namespace {

constexpr char kTitle[] = "patch window";

// Call it right after the failing SDL call, because SDL_GetError reports the latest error set on
// the thread.
std::string sdl_error(const std::string& what) { return what + ": " + SDL_GetError(); }

bool is_drive(const Drive& drive) {
  return drive.r <= kMaxDrive && drive.g <= kMaxDrive && drive.b <= kMaxDrive;
}

// A window format of 10 bits a channel gets a texture of its own kind; anything else 8 bits.
Uint32 texture_format_for(Uint32 window_format) {
  // Only the red mask is counted, so a 10-bit red decides for the whole format.
  int bpp = 0;
  Uint32 red = 0, green = 0, blue = 0, alpha = 0;
  if (SDL_PixelFormatEnumToMasks(window_format, &bpp, &red, &green, &blue, &alpha) &&
      __builtin_popcount(red) == 10) {
    return SDL_PIXELFORMAT_ARGB2101010;
  }
  return SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

// The SDL objects of one window; the video subsystem is held for as long as they live.
struct PatchWindow::Sdl {
  // These raw pointers are owned here and stay null until open reaches the step that creates them.
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  // Where the texture's channels sit in a pixel; present packs its colours with it.
  PixelLayout layout;

  Sdl() = default;
  // A copy would destroy the same SDL objects twice.
  Sdl(const Sdl&) = delete;
  Sdl& operator=(const Sdl&) = delete;
  // Releases in the reverse order of creation. The null checks matter because open can give up
  // after any step, and the last call pairs with the SDL_InitSubSystem in open.
  ~Sdl() {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

std::unique_ptr<PatchWindow> PatchWindow::open(const Settings& settings, platform::Clock& clock,
                                               std::string* error) {
  // Written as a negation so that a NaN share is refused too.
  if (!(settings.share > 0.0 && settings.share <= 1.0)) {
    *error = "the patch's share of the screen must be above 0 and at most 1";
    return nullptr;
  }
  if (!is_drive(settings.background)) {
    *error = "the background's codes must be 0..4095";
    return nullptr;
  }
  // Codes are shown as they are: no filtering on the way to the screen, and a fullscreen
  // window stays when the focus moves to the console that drives the run.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = sdl_error("no video device");
    return nullptr;
  }
  // Created only once the video subsystem is up, because its destructor shuts that down. From here
  // on, an early return cleans up whatever exists so far.
  auto sdl = std::make_unique<Sdl>();
  // Reaching no X or Wayland display, SDL falls back on drivers that draw into memory: a patch
  // "shown" there would be measured as whatever the screen shows instead.
  const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  if (driver.empty() || driver == "offscreen" || driver == "dummy" || driver == "evdev") {
    *error = "no screen: no X display (DISPLAY) or Wayland display was reached, and SDL's video driver '" +
             driver + "' shows nothing";
    return nullptr;
  }
  if (settings.window) {
    const Rect& geometry = *settings.window;
    if (geometry.width <= 0 || geometry.height <= 0) {
      *error = "the window's width and height must be above 0";
      return nullptr;
    }
    sdl->window = SDL_CreateWindow(kTitle, geometry.x, geometry.y, geometry.width, geometry.height,
                                   SDL_WINDOW_BORDERLESS);
  } else {
    const int screens = SDL_GetNumVideoDisplays();
    // SDL returns a negative count on failure, which makes this test refuse any screen number.
    if (settings.screen < 0 || settings.screen >= screens) {
      *error = "no screen " + std::to_string(settings.screen) + " (the video device has " +
               std::to_string(screens) + ")";
      return nullptr;
    }
    // The value encodes both "centred" and the display's number, so it serves for x and y alike
    // and puts the window on the chosen output.
    const int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(settings.screen));
    SDL_Rect bounds;
    SDL_GetDisplayBounds(settings.screen, &bounds);
    sdl->window = SDL_CreateWindow(kTitle, centred, centred, bounds.w, bounds.h,
                                   SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
  }
  if (sdl->window == nullptr) {
    *error = sdl_error("cannot open the window");
    return nullptr;
  }
  sdl->renderer = SDL_CreateRenderer(sdl->window, -1, SDL_RENDERER_PRESENTVSYNC);
  // A driver without vsync still gets a renderer. The flag read back below tells the caller which
  // kind it became.
  if (sdl->renderer == nullptr) sdl->renderer = SDL_CreateRenderer(sdl->window, -1, 0);
  if (sdl->renderer == nullptr) {
    *error = sdl_error("cannot draw in the window");
    return nullptr;
  }
  WindowInfo info;
  SDL_RendererInfo renderer_info;
  if (SDL_GetRendererInfo(sdl->renderer, &renderer_info) == 0) {
    info.vsync = (renderer_info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  }
  // Asks for the renderer's output in pixels, which can differ from the window's size on scaled
  // displays. The texture and the patch position are both based on this size.
  if (SDL_GetRendererOutputSize(sdl->renderer, &info.width, &info.height) != 0) {
    *error = sdl_error("cannot size the window");
    return nullptr;
  }
  const Uint32 format = texture_format_for(SDL_GetWindowPixelFormat(sdl->window));
  sdl->texture = SDL_CreateTexture(sdl->renderer, format, SDL_TEXTUREACCESS_STREAMING, info.width,
                                   info.height);
  if (sdl->texture == nullptr) {
    *error = sdl_error("cannot make the window's picture");
    return nullptr;
  }
  // Without blending, the texture's pixels replace what is in the target, whatever their alpha.
  SDL_SetTextureBlendMode(sdl->texture, SDL_BLENDMODE_NONE);
  int bpp = 0;
  Uint32 red = 0, green = 0, blue = 0, alpha = 0;
  SDL_PixelFormatEnumToMasks(format, &bpp, &red, &green, &blue, &alpha);
  // The masks come from the texture's format, not the window's, since present writes into the
  // texture.
  sdl->layout = layout_of_masks(red, green, blue, alpha);
  info.bits = sdl->layout.r.bits;

  std::unique_ptr<PatchWindow> window(new PatchWindow(settings, clock, std::move(sdl)));
  window->info_ = info;
  // Drawing the background as the patch too gives a uniform first picture, with no settle wait. It
  // also sets shown_, so a repaint before the first patch has something to draw.
  if (!window->present(settings.background, error)) return nullptr;
  return window;
}

PatchWindow::PatchWindow(const Settings& settings, platform::Clock& clock, std::unique_ptr<Sdl> sdl)
    : settings_(settings), clock_(clock), sdl_(std::move(sdl)) {}

// Defaulted here rather than in the class, because destroying the unique_ptr needs the complete
// Sdl type.
PatchWindow::~PatchWindow() = default;

bool PatchWindow::show(const Drive& drive, std::string* error) {
  if (!is_drive(drive)) {
    *error = "drive codes must be 0..4095";
    return false;
  }
  // A refused or failed patch returns before the sleep, so the settle time is spent only after a
  // frame was presented.
  if (!present(drive, error)) return false;
  clock_.sleep_for(settings_.settle);
  return true;
}

bool PatchWindow::present(const Drive& drive, std::string* error) {
  void* pixels = nullptr;
  int pitch = 0;
  // Locked pixels are write-only and may hold anything, so the loop below writes the full picture,
  // not just the patch.
  if (SDL_LockTexture(sdl_->texture, nullptr, &pixels, &pitch) != 0) {
    *error = sdl_error("cannot draw the patch");
    return false;
  }
  const uint32_t background = pack_pixel(sdl_->layout, settings_.background);
  const uint32_t patch = pack_pixel(sdl_->layout, drive);
  const Rect area = patch_rect(info_.width, info_.height, settings_.share);
  for (int y = 0; y < info_.height; ++y) {
    // Rows are pitch bytes apart, which may be more than width * 4, so the row address is computed
    // in bytes.
    auto* row = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(pixels) +
                                            static_cast<std::ptrdiff_t>(y) * pitch);
    const bool in_rows = y >= area.y && y < area.y + area.height;
    for (int x = 0; x < info_.width; ++x) {
      row[x] = in_rows && x >= area.x && x < area.x + area.width ? patch : background;
    }
  }
  SDL_UnlockTexture(sdl_->texture);
  // Source and target are both whole and equally large, so the copy does not scale.
  if (SDL_RenderCopy(sdl_->renderer, sdl_->texture, nullptr, nullptr) != 0) {
    *error = sdl_error("cannot draw the patch");
    return false;
  }
  SDL_RenderPresent(sdl_->renderer);
  // Set only after the frame went out, so a failed draw leaves the earlier drive for repaints.
  shown_ = drive;
  return true;
}

bool PatchWindow::pump_events() {
  SDL_Event event;
  bool open = true;
  bool uncovered = false;
  // Drains the queue before acting, so several expose events cost one repaint. A repaint that
  // fails does not count as closing.
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_QUIT) open = false;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) uncovered = true;
  }
  std::string ignored;
  if (open && uncovered) present(shown_, &ignored);
  return open;
}

}  // namespace patch_window
