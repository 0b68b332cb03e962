#include "vpanel_args.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>

namespace vpanel {

const char kUsage[] =
    "Usage: vpanel measure --folder DIR --kind adjust|judge [options]\n"
    "       vpanel --help\n"
    "\n"
    "Measures the virtual panel as the front end's instrument would and writes the\n"
    "measurement file into DIR (written beside, then renamed; nothing on failure):\n"
    "  --kind adjust   \"MeasureAdjustColor.csv\": the 125 test colours, 5x5x5 sub-grid order\n"
    "  --kind judge    \"MeasureJudgeColor.csv\": the 69 evaluation colours, evaluation order\n"
    "Each line holds X,Y,Z in cd/m2.\n"
    "\n"
    "Options:\n"
    "  --lut FILE        3D LUT the display applies: 4913 lines R,G,B (as \"3DLUT01.csv\")\n"
    "                    or a 29479-byte LUT image; default the identity\n"
    "  --lut1d FILE      1D LUT applied before the 3D LUT: 1024 lines R,G,B (as \"1DLUT.csv\")\n"
    "                    or a 6144-byte 1D LUT image; default none\n"
    "  --gain R,G,B      white-balance gains after the 3D LUT, each 0..1; default 1,1,1\n"
    "  --unit N          simulated unit 0..4294967295 (0 is the nominal panel); default 1\n"
    "  --noise           add instrument noise, seed 1\n"
    "  --noise-seed S    add instrument noise drawn from seed S (0..2^64-1)\n"
    "\n"
    "Exit status: 0 written, 2 bad command line, 3 a LUT file cannot be read or is\n"
    "malformed, 4 the measurement file cannot be written.\n";

namespace {

bool parse_unsigned(const std::string& text, uint64_t max, uint64_t* value) {
  if (text.empty() || text.size() > 20) return false;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return false;
  }
  errno = 0;
  const unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
  if (errno == ERANGE || v > max) return false;
  *value = v;
  return true;
}

bool parse_gains(const std::string& text, double gain[3]) {
  const char* at = text.c_str();
  for (int c = 0; c < 3; ++c) {
    char* end = nullptr;
    errno = 0;
    const double g = std::strtod(at, &end);
    if (end == at || errno == ERANGE || !std::isfinite(g) || g < 0.0 || g > 1.0) return false;
    if (*end != (c < 2 ? ',' : '\0')) return false;
    gain[c] = g;
    at = end + 1;
  }
  return true;
}

}  // namespace

bool parse_args(const std::vector<std::string>& args, ParsedArgs* parsed, std::string* error) {
  ParsedArgs result;
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    result.help = true;
    *parsed = result;
    return true;
  }
  if (args.empty() || args[0] != "measure") {
    *error = args.empty() ? "no command given" : "unknown command \"" + args[0] + "\"";
    return false;
  }
  MeasureArgs& m = result.measure;
  std::set<std::string> seen;
  bool has_kind = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (option == "--help" || option == "-h") {
      result.help = true;
      continue;
    }
    if (!seen.insert(option == "--noise-seed" ? "--noise" : option).second) {
      *error = "option " + option + " given twice";
      return false;
    }
    if (option == "--noise") {
      m.noise_seed = 1;
      continue;
    }
    const bool takes_value = option == "--folder" || option == "--kind" || option == "--lut" ||
                             option == "--lut1d" || option == "--gain" || option == "--unit" ||
                             option == "--noise-seed";
    if (!takes_value) {
      *error = "unknown option \"" + option + "\"";
      return false;
    }
    if (i + 1 >= args.size()) {
      *error = "option " + option + " needs a value";
      return false;
    }
    const std::string& value = args[++i];
    if (value.empty()) {
      *error = "option " + option + " needs a non-empty value";
      return false;
    }
    uint64_t number = 0;
    if (option == "--folder") {
      m.folder = value;
    } else if (option == "--kind") {
      if (value != "adjust" && value != "judge") {
        *error = "--kind must be adjust or judge, not \"" + value + "\"";
        return false;
      }
      m.kind = value == "adjust" ? Kind::kAdjust : Kind::kJudge;
      has_kind = true;
    } else if (option == "--lut") {
      m.lut3d_path = value;
    } else if (option == "--lut1d") {
      m.lut1d_path = value;
    } else if (option == "--gain") {
      if (!parse_gains(value, m.gain)) {
        *error = "--gain needs three numbers 0..1 as R,G,B, not \"" + value + "\"";
        return false;
      }
    } else if (option == "--unit") {
      if (!parse_unsigned(value, UINT32_MAX, &number)) {
        *error = "--unit needs a whole number 0..4294967295, not \"" + value + "\"";
        return false;
      }
      m.unit = static_cast<uint32_t>(number);
    } else {  // --noise-seed
      if (!parse_unsigned(value, UINT64_MAX, &number)) {
        *error = "--noise-seed needs a whole number 0..18446744073709551615, not \"" + value + "\"";
        return false;
      }
      m.noise_seed = number;
    }
  }
  if (!result.help) {
    if (m.folder.empty()) {
      *error = "--folder is required";
      return false;
    }
    if (!has_kind) {
      *error = "--kind is required";
      return false;
    }
  }
  *parsed = result;
  return true;
}

}  // namespace vpanel
