/*
 * Turns the command line into an Options value, or into one error message. The option reader
 * checks names against kOptions and hands over the options one at a time; parse_options then
 * stores each value through small parsers that check counts and ranges. Parsing stops at the first
 * bad value, and conflicts between options are checked once all have been read. Fields of options
 * not given keep the defaults set in the struct, while a failed parse may leave some fields
 * already changed.
 */
#include "figures_options.h"

#include <optional>
#include <sstream>

#include "platform/command_line.h"
#include "platform/number_text.h"

namespace figures {
namespace {

// Leaves *value alone on failure. The cast to int loses nothing as long as callers pass bounds
// that fit an int; the largest used here is 1000000.
bool parse_int(const std::string& text, long low, long high, int* value) {
  const std::optional<int64_t> v = platform::read_integer(text, low, high);
  if (v) *value = static_cast<int>(*v);
  return v.has_value();
}

// An empty text gives no parts, and a separator at the very end adds none: "1,,2" gives "1", ""
// and "2", but "1,2," gives just "1" and "2".
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

// Clearing first makes a given list replace the default instead of extending it. After a failure
// the list holds the numbers read before the bad one, so callers must not use it then.
bool parse_int_list(const std::string& text, long low, long high, std::vector<int>* out) {
  out->clear();
  for (const std::string& part : split(text, ',')) {
    int v = 0;
    if (!parse_int(part, low, high, &v)) return false;
    out->push_back(v);
  }
  return !out->empty();
}

// "LAB/CMPmode" pairs such as 1/0,1/2.
bool parse_strategies(const std::string& text, std::vector<Strategy>* out) {
  // For "1/0,1/2" the result is {1, 0} and {1, 2}, in the order given, in place of the default
  // pairs.
  out->clear();
  for (const std::string& part : split(text, ',')) {
    const std::vector<std::string> fields = split(part, '/');
    Strategy s{};
    // The count is tested first because the later tests index both fields. CMPmode is read as 0..2
    // and then 1 is refused, which leaves 0 and 2.
    if (fields.size() != 2 || !parse_int(fields[0], 0, 1, &s.lab) || !parse_int(fields[1], 0, 2, &s.cmp_mode) ||
        s.cmp_mode == 1) {
      return false;
    }
    out->push_back(s);
  }
  return !out->empty();
}

// Three gains in 0..1.
bool parse_gains(const std::string& text, std::array<double, 3>* gains) {
  const std::vector<std::string> parts = split(text, ',');
  // Exactly three are needed, since the loop below indexes parts by channel.
  if (parts.size() != 3) return false;
  for (size_t c = 0; c < 3; ++c) {
    const std::optional<double> g = platform::read_real(parts[c]);
    // Zero is refused and 1 accepted. Written as a negated range so that a NaN, for which both
    // comparisons are false, is refused too.
    if (!g || !(*g > 0.0 && *g <= 1.0)) return false;
    (*gains)[c] = *g;
  }
  return true;
}

using platform::OptionValue;

// Every option may be given again: the last value counts, every --set is kept.
const platform::OptionSpec kOptions[] = {
    {"--help", OptionValue::kNone, true},          {"-h", OptionValue::kNone, true},
    {"--white-balance", OptionValue::kNone, true}, {"--detail", OptionValue::kNone, true},
    {"--per-colour", OptionValue::kNone, true},    {"--data", OptionValue::kAny, true},
    {"--params", OptionValue::kAny, true},         {"--spaces", OptionValue::kAny, true},
    {"--units", OptionValue::kAny, true},          {"--strategies", OptionValue::kAny, true},
    {"--set", OptionValue::kAny, true},            {"--mode", OptionValue::kAny, true},
    {"--retries", OptionValue::kAny, true},        {"--gains", OptionValue::kAny, true},
    {"--noise-seed", OptionValue::kAny, true},
};

}  // namespace

// The header's extern declaration gives this constant external linkage; a const at namespace scope
// would otherwise stay private to this file. The defaults and limits in the text are written by
// hand, so change them together with Options and the bounds in parse_options.
const char kUsage[] =
    "usage: generator_figures [--data DIR] [--params FILE,...] [--spaces N,...] [--units N,...]\n"
    "                         [--strategies LAB/CMPmode,...] [--set KEY=VALUE]... [--noise-seed S]\n"
    "                         [--white-balance | --gains R,G,B] [--mode M,S] [--retries N]\n"
    "                         [--detail] [--per-colour]\n"
    "  --data DIR        data folder (default: dat/ beside the program)\n"
    "  --params FILES    parameter files (default: every one the data folder names)\n"
    "  --spaces N,...    standard spaces 1..6 (default 4,2,1: sRGB, DCI-P3 D65, BT.2020)\n"
    "  --units N,...     simulated units (default 1,4,6)\n"
    "  --strategies ...  LAB/CMPmode pairs (default 0/0,1/0,0/2,1/2)\n"
    "  --set KEY=VALUE   a parameter value for every run (repeatable)\n"
    "  --noise-seed S    instrument noise on every measurement, from seed S\n"
    "  --white-balance   balance the panel's white and grey tone to the targets first (its\n"
    "                    backlight and white-balance table) and measure everything through\n"
    "                    the table at that backlight\n"
    "  --gains R,G,B     white-balance gains of the panel, passed to the generator as KWP (0..1)\n"
    "  --mode M,S        generator run mode and sub-mode (default 0,0, as for a custom target)\n"
    "  --retries N       retry runs after the initial one (default 1, at most 20); with more than\n"
    "                    one, a table of the non-grey means after each\n"
    "  --detail          also print every run\n"
    "  --per-colour      also print every run's colour differences per evaluation colour\n";

bool parse_options(int argc, char** argv, Options* options, std::string* error) {
  const std::vector<std::string> args(argv, argv + argc);
  // Reading starts at index 1, past the program's name.
  platform::OptionReader reader(args, 1, kOptions);
  // The loop ends both when the arguments run out and when the reader meets one it cannot accept;
  // reader.error() tells the two apart afterwards.
  while (const std::optional<platform::GivenOption> given = reader.next()) {
    const std::string arg = given->spec->name;
    const std::string& v = given->value;
    if (arg == "--help" || arg == "-h") {
      // Only sets the flag: reading goes on, so a bad argument after --help still makes the parse
      // fail.
      options->help = true;
    } else if (arg == "--white-balance") {
      options->white_balance = true;
    } else if (arg == "--detail") {
      options->detail = true;
    } else if (arg == "--per-colour") {
      options->per_colour = true;
    } else if (arg == "--data") {
      options->data_dir = v;
    } else if (arg == "--params") {
      options->param_files = split(v, ',');
    } else if (arg == "--spaces") {
      // The comma operator stores the message first and then yields false as the return value; the
      // other checks below use the same form.
      if (!parse_int_list(v, 1, 6, &options->spaces)) return *error = "bad --spaces " + v, false;
    } else if (arg == "--units") {
      if (!parse_int_list(v, 0, 1000000, &options->units)) return *error = "bad --units " + v, false;
    } else if (arg == "--strategies") {
      if (!parse_strategies(v, &options->strategies)) return *error = "bad --strategies " + v, false;
    } else if (arg == "--set") {
      // Splits at the first '=', so "A=b=c" gives key "A" and value "b=c". An empty value is kept,
      // an empty key refused. Repeated keys are all stored in the order given.
      const size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0) return *error = "bad --set " + v, false;
      options->overrides.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else if (arg == "--mode") {
      // Read into a local list so that mode and sub_mode change together, and only when exactly
      // two numbers were given.
      std::vector<int> mode;
      if (!parse_int_list(v, 0, 9, &mode) || mode.size() != 2) return *error = "bad --mode " + v, false;
      options->mode = mode[0];
      options->sub_mode = mode[1];
    } else if (arg == "--retries") {
      if (!parse_int(v, 1, 20, &options->retries)) return *error = "bad --retries " + v, false;
    } else if (arg == "--gains") {
      if (!parse_gains(v, &options->gains)) return *error = "bad --gains " + v, false;
    } else if (arg == "--noise-seed") {
      const std::optional<uint64_t> seed = platform::read_unsigned(v);
      if (!seed) return *error = "bad --noise-seed " + v, false;
      options->noise_seed = *seed;
      // A separate flag is needed because 0 is also the seed's default and could not tell "no
      // noise" from a given seed of 0.
      options->noise = true;
    }
  }
  if (reader.error()) {
    *error = "unknown or incomplete argument " + reader.error()->option;
    return false;
  }
  // Tested after the loop so that the order of the two options does not matter. Gains are compared
  // with their default, so an explicit --gains 1,1,1 passes beside --white-balance.
  if (options->white_balance && options->gains != std::array<double, 3>{1.0, 1.0, 1.0}) {
    *error = "--white-balance and --gains exclude each other (the table is found with unity gains)";
    return false;
  }
  return true;
}

}  // namespace figures
