/*
 * Turns the command line into RunOptions and supplies the help text. parse_options goes through
 * the arguments once and checks each value as it comes, then applies the rules between options
 * when all are known, so their order does not matter. It works on a local result that reaches the
 * caller only on success; on failure it returns false with a message. The number parsers return
 * nullopt unless the whole text is valid.
 */
#include "options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>

namespace calibrate {
namespace {

// A whole text that is one finite real number.
std::optional<double> parse_real(const std::string& text) {
  // strtod skips leading white space and would end at the terminator of an empty text, so " 2.2"
  // and "" have to be refused beforehand.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  // `end` reaches the terminator only if the whole text was used: "2.2x" stops at the x. strtod
  // also reads "inf" and "nan", which the last test refuses.
  if (*end != '\0' || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
  return v;
}

// A whole text of decimal digits, at most `max`.
std::optional<uint64_t> parse_whole(const std::string& text, uint64_t max) {
  // 20 digits is the length of the largest 64-bit number, 18446744073709551615. A text of that
  // length can still be too large, which ERANGE reports below.
  if (text.empty() || text.size() > 20) return std::nullopt;
  for (const char ch : text) {
    // Refuses signs too: strtoull would accept "-1" and wrap it to a huge value.
    if (ch < '0' || ch > '9') return std::nullopt;
  }
  errno = 0;
  const unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
  if (errno == ERANGE || v > max) return std::nullopt;
  return v;
}

// `count` comma-separated chromaticity coordinates, each strictly between 0 and 1.
std::optional<std::vector<double>> parse_coordinates(const std::string& text, size_t count) {
  std::vector<double> values;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    // For the last piece `comma` is npos, and the count is still large enough for substr to take
    // the rest. In "0.31,0.33" the pieces start at 0 and 5. A comma at the end leaves an empty
    // piece, which parse_real refuses.
    const std::optional<double> v = parse_real(text.substr(start, comma - start));
    if (!v || !(*v > 0.0 && *v < 1.0)) return std::nullopt;
    values.push_back(*v);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Checked after the loop, so too few and too many coordinates are both refused.
  if (values.size() != count) return std::nullopt;
  return values;
}

std::string space_names() {
  std::string names;
  for (const TargetSpace& s : named_target_spaces()) names += (names.empty() ? "" : ", ") + s.name;
  return names;
}

// Each name here needs its own branch in parse_options, because the final else there takes
// whatever is left as --folder. Options without a value are handled before this set is consulted.
const std::set<std::string> kValueOptions = {"--target", "--primaries", "--white", "--luminance",
                                             "--gamma",  "--hdr",       "--unit",  "--retries",
                                             "--folder"};

}  // namespace

// The limits of luminance and retries come from their constants, while the gamma and unit ranges
// and the defaults are written out and must be kept in step by hand.
std::string usage_text() {
  return "Usage: calibrate [options]\n"
         "\n"
         "Runs a whole calibration of one virtual display unit as the front end does: writes\n"
         "\"TargetInfomation.txt\", runs zentrup for every calculation step (targets, LUTs,\n"
         "judgement) and vpanel for every measurement, keeps every file of every pass in the\n"
         "working folder, prints a table per pass and writes \"CalibrationReport.html\".\n"
         "\n"
         "Target (default srgb):\n"
         "  --target NAME          a standard space: " + space_names() + "\n"
         "  --primaries RX,RY,GX,GY,BX,BY --white WX,WY\n"
         "                         custom primaries and white, chromaticities x,y in (0, 1)\n"
         "  --luminance CD         white luminance in cd/m2, 1.." + std::to_string(kMaxLuminance) +
         "; default 120\n"
         "  --gamma G              tone-curve gamma 1.0..3.0; default the space's own (2.2)\n"
         "  --hdr pq|hlg           an HDR curve instead of the gamma (PQ clip 1000 cd/m2, HLG\n"
         "                         system gamma 1.2): the run also builds the option LUTs\n"
         "Run:\n"
         "  --unit N               simulated unit 0..4294967295 (0 the nominal panel); default 1\n"
         "  --retries N            retry passes after the initial LUT, 0.." +
         std::to_string(kMaxRetries) + "; default 2\n"
         "  --noise                measure with instrument noise (default off)\n"
         "  --folder DIR           working folder, created when missing, must be empty;\n"
         "                         default ./calibration\n"
         "  --help                 this text\n"
         "\n"
         "Exit status: 0 run done, verdict PASS; 1 run done, verdict FAIL; 2 bad command line;\n"
         "3 a step failed (the working folder is left as it was for inspection).\n";
}

bool parse_options(const std::vector<std::string>& args, ParsedOptions* parsed, std::string* error) {
  ParsedOptions result;
  RunOptions& run = result.run;
  std::set<std::string> seen;
  std::optional<std::vector<double>> primaries, white;
  bool has_target = false, has_gamma = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    // Help does not stop the scan: "--help --bogus" still fails on the unknown option. It comes
    // before the duplicate check, so it may be repeated.
    if (option == "--help" || option == "-h") {
      result.help = true;
      continue;
    }
    // insert reports false in `second` when the name is already there. Only option names get here,
    // since values are stepped over below.
    if (!seen.insert(option).second) {
      *error = "option " + option + " given twice";
      return false;
    }
    if (option == "--noise") {
      run.noise = true;
      continue;
    }
    if (kValueOptions.count(option) == 0) {
      *error = "unknown option \"" + option + "\"";
      return false;
    }
    if (i + 1 >= args.size()) {
      *error = "option " + option + " needs a value";
      return false;
    }
    // The increment steps past the value so that the loop does not read it as an option. Any text
    // is taken, even one with dashes: "--folder --help" names a folder "--help".
    const std::string& value = args[++i];
    if (option == "--target") {
      const TargetSpace* space = find_target_space(value);
      if (space == nullptr) {
        *error = "unknown target \"" + value + "\"; known: " + space_names();
        return false;
      }
      run.target = *space;
      has_target = true;
    } else if (option == "--primaries") {
      // Assigns and tests in one go: a refused text leaves the optional empty and ends the
      // parsing.
      if (!(primaries = parse_coordinates(value, 6))) {
        *error = "--primaries needs six chromaticities in (0, 1) as RX,RY,GX,GY,BX,BY, not \"" +
                 value + "\"";
        return false;
      }
    } else if (option == "--white") {
      if (!(white = parse_coordinates(value, 2))) {
        *error = "--white needs two chromaticities in (0, 1) as WX,WY, not \"" + value + "\"";
        return false;
      }
    } else if (option == "--luminance") {
      const std::optional<uint64_t> v = parse_whole(value, kMaxLuminance);
      // parse_whole checks only the upper limit, so zero is refused here.
      if (!v || *v == 0) {
        *error = "--luminance needs a whole number of cd/m2, 1.." + std::to_string(kMaxLuminance) +
                 ", not \"" + value + "\"";
        return false;
      }
      run.luminance = static_cast<int>(*v);
    } else if (option == "--gamma") {
      const std::optional<double> v = parse_real(value);
      if (!v || *v < kMinGamma || *v > kMaxGamma) {
        *error = "--gamma needs a number 1.0..3.0, not \"" + value + "\"";
        return false;
      }
      run.gamma = *v;
      has_gamma = true;
    } else if (option == "--hdr") {
      if (value != "pq" && value != "hlg") {
        *error = "--hdr must be pq or hlg, not \"" + value + "\"";
        return false;
      }
      run.hdr = value == "pq" ? HdrCurve::kPq : HdrCurve::kHlg;
    } else if (option == "--unit") {
      const std::optional<uint64_t> v = parse_whole(value, UINT32_MAX);
      if (!v) {
        *error = "--unit needs a whole number 0..4294967295, not \"" + value + "\"";
        return false;
      }
      // The limit given to parse_whole makes this narrowing lossless.
      run.unit = static_cast<uint32_t>(*v);
    } else if (option == "--retries") {
      const std::optional<uint64_t> v = parse_whole(value, kMaxRetries);
      if (!v) {
        *error = "--retries needs a whole number 0.." + std::to_string(kMaxRetries) + ", not \"" +
                 value + "\"";
        return false;
      }
      run.retries = static_cast<int>(*v);
    } else {  // --folder
      if (value.empty()) {
        *error = "--folder needs a non-empty value";
        return false;
      }
      run.folder = value;
    }
  }
  // Help skips the rules between options, so "--help --white 0.31,0.33" shows the help although
  // the primaries are absent.
  if (result.help) {
    *parsed = result;
    return true;
  }
  // True when exactly one of the two was given.
  if (primaries.has_value() != white.has_value()) {
    *error = "--primaries and --white go together";
    return false;
  }
  // has_target is needed because run.target holds a space whether or not --target was given.
  if (primaries && has_target) {
    *error = "--target and --primaries exclude each other";
    return false;
  }
  if (has_gamma && run.hdr != HdrCurve::kNone) {
    *error = "--gamma and --hdr exclude each other";
    return false;
  }
  if (primaries) {
    const std::vector<double>& p = *primaries;
    // The six values are in the order of the option, RX,RY,GX,GY,BX,BY, and are paired into red,
    // green and blue.
    run.target = custom_target_space({p[0], p[1]}, {p[2], p[3]}, {p[4], p[5]},
                                     {(*white)[0], (*white)[1]});
  }
  // Done last because the default depends on the final target, which may come from --target, the
  // primaries or neither. It also fills in the gamma of an HDR run.
  if (!has_gamma) run.gamma = run.target.gamma;
  *parsed = result;
  return true;
}

}  // namespace calibrate
