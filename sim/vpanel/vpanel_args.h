#pragma once
// The command line of vpanel.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/backlight.h"

namespace vpanel {

enum class Command { kMeasure, kBalance };
// The patches measured: the test colours, the evaluation colours or a patch list file.
enum class Kind { kAdjust, kJudge, kPatchList };

struct MeasureArgs {
  std::string folder;
  Kind kind = Kind::kAdjust;
  std::string patches_path;  // the patch list of Kind::kPatchList
  std::string out_name;      // file name of the colours in the folder
  std::string lut3d_path;  // empty: identity 3D LUT
  std::string lut1d_path;  // empty: no 1D LUT
  std::string wb_path;     // empty: no white-balance table
  double gain[3] = {1.0, 1.0, 1.0};
  double backlight = 1.0;  // above 0, at most 1
  uint32_t unit = 1;
  std::optional<uint64_t> noise_seed;  // noise off when empty
  bool real_time = false;              // sleep for the modelled reading time
};

struct BalanceArgs {
  std::string folder;
  std::string out_name = "PanelWB.csv";
  std::string backlight_out_name = formats::kBacklightFile;
  uint32_t unit = 1;
  std::optional<uint64_t> noise_seed;  // noise off when empty
  bool real_time = false;              // sleep for the modelled reading time
};

struct ParsedArgs {
  bool help = false;
  Command command = Command::kMeasure;
  MeasureArgs measure;
  BalanceArgs balance;
};

// Parses the arguments after the program name. False with `*error` set on a bad command line.
bool parse_args(const std::vector<std::string>& args, ParsedArgs* parsed, std::string* error);

extern const char kUsage[];

}  // namespace vpanel
