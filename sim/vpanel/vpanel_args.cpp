/*
 * Turns the words after the program name into a ParsedArgs or one error message. parse_args picks
 * the command from the first word, collect_options reads the rest against that command's option
 * table into a map, and make_measure_args or make_balance_args checks the map and fills the
 * command's struct. The paths are only stored, so a missing folder or LUT file shows up later,
 * when the command runs. The first fault found ends the parse.
 */
#include "vpanel_args.h"

#include <map>
#include <string_view>
#include <utility>

#include "platform/command_line.h"
#include "platform/number_text.h"
#include "formats/backlight.h"
#include "formats/instrument_account.h"

namespace vpanel {

// The header's extern declaration gives this const external linkage, which main needs in order to
// print it. The ranges, default file names and exit codes quoted here are plain text, separate
// from the code that applies them, so a changed default or limit has to be changed here too.
const char kUsage[] =
    "Usage: vpanel measure --folder DIR --kind adjust|judge|--patches FILE [options]\n"
    "       vpanel balance --folder DIR [options]\n"
    "       vpanel --help\n"
    "\n"
    "measure: measures the virtual panel as the front end's instrument would and writes the\n"
    "measurement file into DIR (written beside, then renamed; nothing on failure):\n"
    "  --kind adjust   \"MeasureAdjustColor.csv\": the 125 test colours, 5x5x5 sub-grid order\n"
    "  --kind judge    \"MeasureJudgeColor.csv\": the 69 evaluation colours, evaluation order\n"
    "  --patches FILE  \"MeasurePatchColor.csv\": the patches of FILE in its order, one line\n"
    "                  R,G,B of drive codes 0..4095 each (fractions allowed)\n"
    "Each line holds X,Y,Z in cd/m2.\n"
    "  --out NAME        file name of the colours in DIR instead of the above\n"
    "  --lut FILE        3D LUT the display applies: 4913 lines R,G,B (as \"3DLUT01.csv\")\n"
    "                    or a 29479-byte LUT image; default the identity\n"
    "  --lut1d FILE      1D LUT applied before the 3D LUT: 1024 lines R,G,B (as \"1DLUT.csv\")\n"
    "                    or a 6144-byte 1D LUT image; default none\n"
    "  --wb FILE         white-balance table applied after the 3D LUT: 1024 lines R,G,B\n"
    "                    (as written by balance); default none\n"
    "  --gain R,G,B      white-balance gains after the table, each 0..1; default 1,1,1\n"
    "  --backlight X     backlight level above 0 and at most 1, as balance writes it into\n"
    "                    \"PanelBacklight.txt\" beside its table; everything the panel emits,\n"
    "                    black included, scales with it; default 1\n"
    "\n"
    "balance: sets the display's white balance as a front end does with its instrument. Reads\n"
    "the grey ramp (nodes k,k,k) of \"Target3D.txt\" in DIR, measures the unit with identity\n"
    "LUTs until every grey shows its target (white point, luminance, tone curve), and writes\n"
    "the white-balance table (1024 lines R,G,B) and the backlight level it was found at (one\n"
    "line, a decimal number) into DIR; both are written beside, then renamed, and neither is\n"
    "written on failure. The backlight is dimmed so that the brightest white of the target's\n"
    "colour is 2 % above the target white, or left at 1 for a brighter target; a white\n"
    "brighter than the panel shows is lowered, a white colour it cannot show at all is moved\n"
    "towards the panel's own white; both are reported. Measure through the table with\n"
    "--wb and --backlight.\n"
    "  --out NAME            file name of the table in DIR; default \"PanelWB.csv\"\n"
    "  --backlight-out NAME  file name of the backlight level in DIR; default\n"
    "                        \"PanelBacklight.txt\"\n"
    "\n"
    "Both commands:\n"
    "  --unit N          simulated unit 0..4294967295 (0 is the nominal panel); default 1\n"
    "  --noise           add instrument noise, seed 1\n"
    "  --noise-seed S    add instrument noise drawn from seed S (0..2^64-1)\n"
    "  --real-time       spend the instrument's modelled reading time (sleep) as well\n"
    "Every reading is added to the instrument's time account \"InstrumentTime.txt\" in DIR\n"
    "(readings, modelled seconds), written with the output.\n"
    "\n"
    "Exit status: 0 written, 2 bad command line, 3 an input file cannot be read or is\n"
    "malformed, 4 the output file cannot be written.\n";

namespace {

using platform::OptionSpec;
using platform::OptionValue;

// "--noise-seed" counts as "--noise", so that the two exclude each other.
const OptionSpec kMeasureOptions[] = {
    {"--help", OptionValue::kNone, true}, {"-h", OptionValue::kNone, true}, {"--folder", OptionValue::kNonEmpty}, {"--kind", OptionValue::kNonEmpty},
    {"--patches", OptionValue::kNonEmpty}, {"--out", OptionValue::kNonEmpty}, {"--lut", OptionValue::kNonEmpty}, {"--lut1d", OptionValue::kNonEmpty}, {"--wb", OptionValue::kNonEmpty},
    {"--gain", OptionValue::kNonEmpty}, {"--backlight", OptionValue::kNonEmpty},
    {"--unit", OptionValue::kNonEmpty}, {"--noise", OptionValue::kNone},
    {"--noise-seed", OptionValue::kNonEmpty, false, "--noise"}, {"--real-time", OptionValue::kNone}};
// The LUT, gain and panel backlight settings of measure have no entry here, so balance reports
// them as unknown. An option meant for both commands needs an entry in both tables.
const OptionSpec kBalanceOptions[] = {
    {"--help", OptionValue::kNone, true}, {"-h", OptionValue::kNone, true}, {"--folder", OptionValue::kNonEmpty}, {"--out", OptionValue::kNonEmpty},
    {"--backlight-out", OptionValue::kNonEmpty}, {"--unit", OptionValue::kNonEmpty},
    {"--noise", OptionValue::kNone}, {"--noise-seed", OptionValue::kNonEmpty, false, "--noise"},
    {"--real-time", OptionValue::kNone}};

// Splits the text at its first two commas and wants each piece to read as a number in 0..1. In
// "1,0.5,0.25" the commas are at 1 and 5, so the pieces start at 0, 2 and 6. On failure gain may
// already be partly overwritten.
bool parse_gains(const std::string& text, double gain[3]) {
  size_t at = 0;
  for (int c = 0; c < 3; ++c) {
    // The third piece runs to the end of the text, so further commas stay inside it and reach
    // read_real with it. With fewer than two commas find gives npos, which fails below.
    const size_t comma = c < 2 ? text.find(',', at) : text.size();
    if (comma == std::string::npos) return false;
    const std::optional<double> g = platform::read_real(std::string_view(text).substr(at, comma - at));
    if (!g || *g < 0.0 || *g > 1.0) return false;
    gain[c] = *g;
    // For "1,1," the third start is 4, the length of the text, which substr still accepts and
    // turns into an empty piece.
    at = comma + 1;
  }
  return true;
}

std::string option_error(const platform::OptionError& error, const std::string& command) {
  switch (error.fault) {
    case platform::OptionFault::kUnknown:
      return "unknown option \"" + error.option + "\" for " + command;
    case platform::OptionFault::kRepeated:
      return "option " + error.option + " given twice";
    case platform::OptionFault::kMissingValue:
      return "option " + error.option + " needs a value";
    case platform::OptionFault::kEmptyValue:
      // Leaves the switch for the return below, which also gives the function a result should a
      // fault have no case here.
      break;
  }
  return "option " + error.option + " needs a non-empty value";
}

// The options given, by what they count as ("--noise-seed" as "--noise"); flags hold an empty
// value, "--noise" the seed 1. Unknown, repeated and valueless options fail.
template <size_t N>
bool collect_options(const std::vector<std::string>& args, const OptionSpec (&specs)[N], bool* help,
                     std::map<std::string, std::string>* given, std::string* error) {
  // Reading starts at index 1 because args[0] is the command name.
  platform::OptionReader reader(args, 1, specs);
  while (const std::optional<platform::GivenOption> option = reader.next()) {
    if (option->is("--help") || option->is("-h")) {
      *help = true;
    } else {
      // An option with counts_as is stored under that name: "--noise-seed 7" becomes
      // given["--noise"] = "7". Later lookups must therefore ask for "--noise", since
      // "--noise-seed" is never a key.
      const char* key = option->spec->counts_as != nullptr ? option->spec->counts_as : option->spec->name;
      (*given)[key] = option->is("--noise") ? "1" : option->value;
    }
  }
  // The loop ends on a fault as well as at the end of the arguments, so the reader has to be asked
  // which it was. A fault fails the parse even when *help is already set.
  if (reader.error()) *error = option_error(*reader.error(), args[0]);
  return !reader.error();
}

// --unit and --noise / --noise-seed, shared by both commands.
bool parse_unit_and_noise(const std::map<std::string, std::string>& given, uint32_t* unit,
                          std::optional<uint64_t>* noise_seed, std::string* error) {
  // An option that was not given leaves its output alone, which keeps the struct's defaults of
  // unit 1 and no noise.
  if (const auto it = given.find("--unit"); it != given.end()) {
    // UINT32_MAX is passed as the upper limit so that the cast to 32 bits below loses nothing.
    const std::optional<uint64_t> number = platform::read_unsigned(it->second, UINT32_MAX);
    if (!number) {
      *error = "--unit needs a whole number 0..4294967295, not \"" + it->second + "\"";
      return false;
    }
    *unit = static_cast<uint32_t>(*number);
  }
  if (const auto it = given.find("--noise"); it != given.end()) {
    *noise_seed = platform::read_unsigned(it->second);
    // The message can name --noise-seed alone, because a bare --noise stores "1", which reads as a
    // number.
    if (!*noise_seed) {
      *error = "--noise-seed needs a whole number 0..18446744073709551615, not \"" + it->second + "\"";
      return false;
    }
  }
  return true;
}

// The value of `option`, when given, as a file name in the folder: a plain name, and not the
// instrument's time account, which the command writes beside it.
bool take_file_name(const std::map<std::string, std::string>& given, const char* option, std::string* name,
                    std::string* error) {
  const auto it = given.find(option);
  // Without the option the name keeps the default that the caller has already put there.
  if (it == given.end()) return true;
  const std::string& value = it->second;
  // The commands build the path as folder, "/" and name, so a slash could lead to another
  // directory, and "." and ".." are directories themselves.
  if (value.find('/') != std::string::npos || value == "." || value == "..") {
    *error = std::string(option) + " needs a file name in the folder, not \"" + value + "\"";
    return false;
  }
  // The output and the time account are written together, and one path cannot hold both contents.
  if (value == formats::kInstrumentTimeFile) {
    *error = std::string(option) + " names the instrument's time account \"" + value + "\"";
    return false;
  }
  *name = value;
  return true;
}

// An absent option gives an empty string. For the LUT and white-balance paths that means the stage
// is left out; for --folder it is caught as a missing option.
std::string value_of(const std::map<std::string, std::string>& given, const std::string& key) {
  const auto it = given.find(key);
  return it == given.end() ? std::string() : it->second;
}

// Checks while it fills, so *m may be half filled on failure; parse_args passes a local struct and
// drops it in that case.
bool make_measure_args(const std::map<std::string, std::string>& given, MeasureArgs* m, std::string* error) {
  m->folder = value_of(given, "--folder");
  m->lut3d_path = value_of(given, "--lut");
  m->lut1d_path = value_of(given, "--lut1d");
  m->wb_path = value_of(given, "--wb");
  if (const auto it = given.find("--kind"); it != given.end()) {
    if (it->second != "adjust" && it->second != "judge") {
      *error = "--kind must be adjust or judge, not \"" + it->second + "\"";
      return false;
    }
    m->kind = it->second == "adjust" ? Kind::kAdjust : Kind::kJudge;
  }
  if (const auto it = given.find("--patches"); it != given.end()) {
    // The map is asked rather than m->kind, which holds a value whether or not --kind was given.
    if (given.count("--kind") != 0) {
      *error = "--kind and --patches exclude each other";
      return false;
    }
    m->kind = Kind::kPatchList;
    m->patches_path = it->second;
  }
  // The default name follows from the kind, so this must come after both blocks above and before
  // take_file_name, which replaces it only when --out was given. With --kind judge --out a.csv the
  // name is first "MeasureJudgeColor.csv", then "a.csv".
  m->out_name = m->kind == Kind::kAdjust ? "MeasureAdjustColor.csv"
                : m->kind == Kind::kJudge ? "MeasureJudgeColor.csv"
                                          : "MeasurePatchColor.csv";
  if (!take_file_name(given, "--out", &m->out_name, error)) return false;
  // Without --gain the && stops before parse_gains, and the gains stay at 1,1,1.
  if (const auto it = given.find("--gain"); it != given.end() && !parse_gains(it->second, m->gain)) {
    *error = "--gain needs three numbers 0..1 as R,G,B, not \"" + it->second + "\"";
    return false;
  }
  if (const auto it = given.find("--backlight"); it != given.end()) {
    std::string why;
    if (!formats::parse_backlight_level(it->second, &m->backlight, &why)) {
      *error = "--backlight: " + why;
      return false;
    }
  }
  if (!parse_unit_and_noise(given, &m->unit, &m->noise_seed, error)) return false;
  m->real_time = given.count("--real-time") != 0;
  if (m->folder.empty()) {
    *error = "--folder is required";
    return false;
  }
  // The kind defaults to kAdjust, so m->kind cannot tell a missing choice from --kind adjust; the
  // map can.
  if (given.count("--kind") == 0 && given.count("--patches") == 0) {
    *error = "--kind or --patches is required";
    return false;
  }
  return true;
}

bool make_balance_args(const std::map<std::string, std::string>& given, BalanceArgs* b, std::string* error) {
  b->folder = value_of(given, "--folder");
  const std::pair<const char*, std::string*> names[] = {{"--out", &b->out_name},
                                                         {"--backlight-out", &b->backlight_out_name}};
  for (const auto& [option, name] : names) {
    if (!take_file_name(given, option, name, error)) return false;
  }
  // Compared only once both names are settled, so that giving one option the other's default name
  // is caught too.
  if (b->out_name == b->backlight_out_name) {
    *error = "--out and --backlight-out name the same file \"" + b->out_name + "\"";
    return false;
  }
  if (!parse_unit_and_noise(given, &b->unit, &b->noise_seed, error)) return false;
  b->real_time = given.count("--real-time") != 0;
  if (b->folder.empty()) {
    *error = "--folder is required";
    return false;
  }
  return true;
}

}  // namespace

// Builds the outcome in a local result and copies it at the end, so *parsed stays untouched on
// failure.
bool parse_args(const std::vector<std::string>& args, ParsedArgs* parsed, std::string* error) {
  ParsedArgs result;
  // Help without a command counts only as the sole argument; "--help measure" fails below as an
  // unknown command.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    result.help = true;
    *parsed = result;
    return true;
  }
  // The test for an empty list comes first, since args[0] does not exist then.
  if (args.empty() || (args[0] != "measure" && args[0] != "balance")) {
    *error = args.empty() ? "no command given" : "unknown command \"" + args[0] + "\"";
    return false;
  }
  result.command = args[0] == "measure" ? Command::kMeasure : Command::kBalance;
  std::map<std::string, std::string> given;
  // The tables are arrays of different lengths, and collect_options takes the length as a template
  // parameter, so each branch calls its own instance.
  const bool collected = result.command == Command::kMeasure
                             ? collect_options(args, kMeasureOptions, &result.help, &given, error)
                             : collect_options(args, kBalanceOptions, &result.help, &given, error);
  if (!collected) return false;
  // Once help is asked for, required options are not checked, so "measure --help" succeeds without
  // a folder.
  if (!result.help) {
    const bool made = result.command == Command::kMeasure ? make_measure_args(given, &result.measure, error)
                                                          : make_balance_args(given, &result.balance, error);
    if (!made) return false;
  }
  *parsed = result;
  return true;
}

}  // namespace vpanel
