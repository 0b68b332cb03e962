/*
 * Turns the program's arguments into window settings, and a text line of three codes into a drive.
 * parse_args walks the options one by one and writes accepted values straight into the caller's
 * Args, so settings not named keep what the caller had there. parse_drive serves both the
 * --background option and the patch lines the main loop reads. Both report a refusal through the
 * error string, which is written only on failure.
 */
#include "patch_args.h"

#include "lutcore/number_rows.h"
#include "platform/command_line.h"

namespace patch_program {
namespace {

using platform::OptionValue;

// Every option may be given again; the last one counts.
const platform::OptionSpec kOptions[] = {
    {"--help", OptionValue::kNone, true},     {"--full-field", OptionValue::kNone, true},
    {"--screen", OptionValue::kAny, true},    {"--window", OptionValue::kAny, true},
    {"--share", OptionValue::kAny, true},     {"--background", OptionValue::kAny, true},
    {"--settle", OptionValue::kAny, true},
};

// Both bounds are included, and a NaN fails both comparisons, so it counts as out of range.
bool in_range(double value, double min, double max) { return value >= min && value <= max; }

std::string fault_text(const platform::OptionError& fault) {
  if (fault.fault == platform::OptionFault::kMissingValue) return fault.option + " needs a value";
  if (fault.option.rfind("--", 0) == 0) return "unknown option '" + fault.option + "'";
  return "unexpected '" + fault.option + "'";
}

}  // namespace

std::optional<patch_window::Drive> parse_drive(const std::string& line, std::string* error) {
  const auto codes = lutcore::parse_number_line(line, 3);
  if (!codes) {
    *error = "not a patch: '" + line + "' (expected R,G,B)";
    return std::nullopt;
  }
  // The range is checked before the casts below, because converting a negative or oversized double
  // to uint32_t is undefined.
  for (const double code : *codes) {
    if (!in_range(code, 0, patch_window::kMaxDrive)) {
      *error = "drive codes must be 0..4095: '" + line + "'";
      return std::nullopt;
    }
  }
  return patch_window::Drive{static_cast<uint32_t>((*codes)[0]), static_cast<uint32_t>((*codes)[1]),
                             static_cast<uint32_t>((*codes)[2])};
}

bool parse_args(const std::vector<std::string>& args, Args* parsed, std::string* error) {
  patch_window::Settings& settings = parsed->settings;
  // settings.screen holds a number even when --screen is absent, so only this flag can tell that
  // the option was given.
  bool screen_given = false;
  platform::OptionReader reader(args, 0, kOptions);
  while (const std::optional<platform::GivenOption> given = reader.next()) {
    const std::string option = given->spec->name;
    if (option == "--help") {
      // Reading goes on after --help, so a bad option later on the line still makes the call fail.
      parsed->help = true;
      continue;
    }
    if (option == "--full-field") {
      // Writes the same field as --share, so whichever of the two comes last wins: --full-field
      // --share 10 ends at 0.1.
      settings.share = 1.0;
      continue;
    }
    const std::string& value = given->value;
    const std::string bad = "bad " + option + " '" + value + "'";
    if (option == "--screen") {
      const auto screen = lutcore::parse_number_line(value, 1);
      if (!screen || !in_range((*screen)[0], 0, 63)) {
        *error = bad + " (an output number 0..63)";
        return false;
      }
      settings.screen = static_cast<int>((*screen)[0]);
      screen_given = true;
    } else if (option == "--window") {
      const auto geometry = lutcore::parse_number_line(value, 4);
      if (!geometry || !in_range((*geometry)[0], -32768, 32767) ||
          !in_range((*geometry)[1], -32768, 32767) || !in_range((*geometry)[2], 1, 32767) ||
          !in_range((*geometry)[3], 1, 32767)) {
        *error = bad + " (X,Y,WIDTH,HEIGHT in pixels, width and height above 0)";
        return false;
      }
      settings.window = patch_window::Rect{static_cast<int>((*geometry)[0]), static_cast<int>((*geometry)[1]),
                                           static_cast<int>((*geometry)[2]), static_cast<int>((*geometry)[3])};
    } else if (option == "--share") {
      const auto percent = lutcore::parse_number_line(value, 1, lutcore::Precision::kDouble);
      // Not in_range, because the lower bound is excluded: 0 is refused while 100 is accepted. The
      // stored share is a fraction, so 2.5 becomes 0.025.
      if (!percent || !((*percent)[0] > 0.0 && (*percent)[0] <= 100.0)) {
        *error = bad + " (a percentage above 0 and at most 100)";
        return false;
      }
      settings.share = (*percent)[0] / 100.0;
    } else if (option == "--background") {
      // The reason from parse_drive goes in brackets behind the option's own message, so the user
      // sees both.
      std::string why;
      const auto drive = parse_drive(value, &why);
      if (!drive) {
        *error = bad + " (" + why + ")";
        return false;
      }
      settings.background = *drive;
    } else if (option == "--settle") {
      const auto settle = lutcore::parse_number_line(value, 1);
      if (!settle || !in_range((*settle)[0], 0, 60000)) {
        *error = bad + " (milliseconds 0..60000)";
        return false;
      }
      settings.settle = std::chrono::milliseconds(static_cast<long>((*settle)[0]));
    }
  }
  // The loop ends the same way on a fault as after the last argument; only this check tells them
  // apart.
  if (reader.error()) {
    *error = fault_text(*reader.error());
    return false;
  }
  // Checked after the loop, so the order of the two options does not matter.
  if (screen_given && settings.window) {
    *error = "--screen and --window exclude each other";
    return false;
  }
  return true;
}

}  // namespace patch_program
