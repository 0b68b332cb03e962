#pragma once
// The command line of calibrate.
#include <cstdint>
#include <string>
#include <vector>

#include "patch_window/patch_window.h"
#include "run/target_spaces.h"

namespace calibrate {

enum class HdrCurve { kNone = 0, kPq = 1, kHlg = 2 };

// The display a run calibrates: the direct road (vpanel on files), the serial display simulator
// the run starts, or a display on a COM port.
enum class DisplayKind { kVpanel, kSimulator, kComPort };
// The instrument of the device road: the simulated one, set up by the run, whatever
// instrument the sensor adapter finds, or one that ArgyllCMS's spotread drives.
enum class InstrumentKind { kSimulated, kSensor, kArgyll };
// Where the device road's patches are shown: written to the simulated display's state folder,
// or in the patch window on the screen the display receives through its video input.
enum class PatchKind { kStateFolder, kWindow };
// Which evaluation sets a run measures: the panel as it comes and the final result only, or
// also after the white balance and after every pass.
enum class EvaluateAt { kEnds, kEvery };

struct RunOptions {
  TargetSpace target = *find_target_space("srgb");
  int luminance = 120;  // cd/m2 of the target white
  double gamma = 2.2;   // tone-curve exponent written to the target file (no HDR curve)
  HdrCurve hdr = HdrCurve::kNone;
  uint32_t unit = 1;    // simulated unit of the virtual panel
  int retries = 2;      // at most this many retry passes after the initial LUT
  EvaluateAt evaluate = EvaluateAt::kEnds;
  bool noise = false;   // instrument noise in every measurement
  std::string folder = "calibration";  // working folder; must be new or empty
  DisplayKind display = DisplayKind::kSimulator;
  std::string port;     // "COMn" of a display on a COM port
  InstrumentKind instrument = InstrumentKind::kSimulated;
  bool line_faults = false;  // the simulated devices misbehave now and then
  int input = 1;        // the display input the patches come through
  int argyll_instrument = 1;  // spotread's instrument number with --instrument argyll
  PatchKind patches = PatchKind::kStateFolder;
  patch_window::Settings patch_window;  // with --patches window: where and how it shows them
};

struct ParsedOptions {
  bool help = false;
  RunOptions run;
};

inline constexpr int kMaxLuminance = 2000;  // the library refuses more
inline constexpr int kMaxRetries = 10;
inline constexpr int kMaxInput = 100;
inline constexpr int kMaxArgyllInstrument = 99;
inline constexpr double kMinGamma = 1.0, kMaxGamma = 3.0;

// Parses the arguments after the program name. False with `*error` set on a bad command line.
bool parse_options(const std::vector<std::string>& args, ParsedOptions* parsed, std::string* error);

std::string usage_text();

// The patch_window program's options for the settings.
std::vector<std::string> patch_window_arguments(const patch_window::Settings& settings);

}  // namespace calibrate
