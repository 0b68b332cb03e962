/*
 * Turns the argument strings into an Args in one pass. An option reader hands over each option
 * with its value, a branch per option checks the value through the small parsers here and stores
 * it, and the first bad one ends the pass with a message and an error code. Rules that link two
 * options wait until the pass is over, so the order of options on the command line does not
 * matter. On an error, Args keeps whatever was stored before it.
 */
#include "dispsim_args.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/command_line.h"
#include "platform/number_text.h"

namespace dispsim {
namespace {

using platform::OptionValue;

// Every option may be given again: the last value counts, every --fault is kept.
const platform::OptionSpec kOptions[] = {
    {"--help", OptionValue::kNone, true},       {"--pace", OptionValue::kNone, true},
    {"--displays", OptionValue::kAny, true},    {"--ids", OptionValue::kAny, true},
    {"--model", OptionValue::kAny, true},       {"--fault", OptionValue::kAny, true},
    {"--faults", OptionValue::kAny, true},      {"--random-faults", OptionValue::kAny, true},
    {"--path-file", OptionValue::kAny, true},   {"--traffic", OptionValue::kAny, true},
    {"--video-input", OptionValue::kAny, true}, {"--video-area", OptionValue::kAny, true},
};

// Both bounds must be 0 or more: they are cast to uint64_t, where a min of -1 would become a huge
// number and refuse every value.
std::optional<int> small_number(const std::string& text, int min, int max) {
  const std::optional<uint64_t> value = platform::read_unsigned(text, static_cast<uint64_t>(max));
  if (!value || *value < static_cast<uint64_t>(min)) return std::nullopt;
  return static_cast<int>(*value);
}

// Appends to `ids` without clearing it, and leaves the IDs before a bad item there. Order and
// duplicates are kept. getline yields no item after a final comma, so "1,2," reads as 1 and 2.
bool parse_ids(const std::string& text, std::vector<int>* ids) {
  std::stringstream stream(text);
  std::string item;
  while (std::getline(stream, item, ',')) {
    const auto id = small_number(item, 0, 255);
    if (!id) return false;
    ids->push_back(*id);
  }
  // An empty text gives no items at all and is refused here.
  return !ids->empty();
}

// "X,Y,W,H" in pixels, the corner at or right of and below the screen's origin.
std::optional<sim::serial::ScreenArea> parse_area(const std::string& text) {
  // A final comma has to be caught before the split: getline would drop the empty piece after it,
  // and "0,0,64,48," would pass as four numbers.
  if (text.empty() || text.back() == ',') return std::nullopt;
  std::stringstream stream(text);
  std::string item;
  std::vector<int> v;
  while (std::getline(stream, item, ',')) {
    const auto number = small_number(item, 0, 32767);
    if (!number) return std::nullopt;
    v.push_back(*number);
  }
  // The corner may be 0, but a width or height of 0 is refused: "10,20,0,5" has four valid numbers
  // and still fails.
  if (v.size() != 4 || v[2] < 1 || v[3] < 1) return std::nullopt;
  return sim::serial::ScreenArea{v[0], v[1], v[2], v[3]};
}

// An empty file counts as read: copying no characters sets the fail bit of `content`, not of `in`.
bool read_text(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  *text = content.str();
  return !in.bad();
}

}  // namespace

ArgsError parse_args(const std::vector<std::string>& args, Args* parsed, std::string* error) {
  // Kept apart from parsed->displays, whose default of 1 could not be told from a given 1. "--ids
  // 5,6" alone makes two displays; with "--displays 1" it is an error.
  std::optional<int> displays;
  platform::OptionReader reader(args, 0, kOptions);
  while (const std::optional<platform::GivenOption> given = reader.next()) {
    const std::string option = given->spec->name;
    const std::string& value = given->value;
    if (option == "--help") {
      // Parsing goes on after --help, so a bad option later on the line is still reported instead
      // of the help.
      parsed->help = true;
    } else if (option == "--pace") {
      parsed->pace = true;
    } else if (option == "--displays") {
      const auto count = small_number(value, 1, kMaxDisplays);
      if (!count) {
        *error = "--displays takes a number from 1 to " + std::to_string(kMaxDisplays);
        return ArgsError::kBadOption;
      }
      displays = *count;
    } else if (option == "--ids") {
      // Without this, a second --ids would add to the first instead of replacing it.
      parsed->ids.clear();
      if (!parse_ids(value, &parsed->ids)) {
        *error = "--ids takes numbers 0 to 255 separated by commas";
        return ArgsError::kBadOption;
      }
    } else if (option == "--model") {
      const auto model = sim::serial::parse_model(value);
      if (!model) {
        *error = "--model takes standard, projector, panel, code, stdinput or ascii, "
                 "optionally with :NAME";
        return ArgsError::kBadOption;
      }
      parsed->model = *model;
    } else if (option == "--fault") {
      std::string why;
      auto fault = sim::serial::parse_fault(value, &why);
      if (!fault) {
        *error = "--fault '" + value + "': " + why;
        return ArgsError::kBadOption;
      }
      parsed->faults.push_back(std::move(*fault));
    } else if (option == "--faults") {
      // The script's faults go into the same vector as those of --fault. An unreadable file and a
      // malformed script both return kBadScript, which has an exit code of its own.
      std::string text;
      std::string why;
      if (!read_text(value, &text)) {
        *error = "cannot read the fault script " + value;
        return ArgsError::kBadScript;
      }
      if (!sim::serial::parse_fault_script(text, &parsed->faults, &why)) {
        *error = value + ", " + why;
        return ArgsError::kBadScript;
      }
    } else if (option == "--random-faults") {
      parsed->random_faults = sim::serial::parse_random_faults(value);
      if (!parsed->random_faults) {
        *error = "--random-faults takes SEED,PERMILLE[,BINARYPERMILLE] (per mille 0 to 1000)";
        return ArgsError::kBadOption;
      }
    } else if (option == "--path-file") {
      parsed->path_file = value;
    } else if (option == "--traffic") {
      parsed->traffic_file = value;
    } else if (option == "--video-input") {
      // An empty name stands for "no video input" in Args, so accepting one would silently switch
      // the option off.
      if (value.empty()) {
        *error = "--video-input takes an X display name, e.g. :0";
        return ArgsError::kBadOption;
      }
      parsed->video_input = value;
    } else if (option == "--video-area") {
      parsed->video_area = parse_area(value);
      if (!parsed->video_area) {
        *error = "--video-area takes X,Y,WIDTH,HEIGHT in pixels (0 to 32767, width and height above 0)";
        return ArgsError::kBadOption;
      }
    }
  }
  // The loop ends at a bad option just as it does at the end of the arguments; only the reader's
  // error tells the two apart.
  if (const std::optional<platform::OptionError>& bad = reader.error()) {
    *error = bad->fault == platform::OptionFault::kMissingValue ? bad->option + " needs a value"
                                                                  : "unknown option '" + bad->option + "'";
    return ArgsError::kBadOption;
  }
  if (parsed->video_area && parsed->video_input.empty()) {
    *error = "--video-area needs --video-input";
    return ArgsError::kBadOption;
  }
  const int named = static_cast<int>(parsed->ids.size());
  // Fewer IDs than displays is fine: "--displays 3 --ids 7" passes, "--displays 1 --ids 7,8" does
  // not.
  if (displays && named > *displays) {
    *error = "--ids names more displays than --displays gives";
    return ArgsError::kBadOption;
  }
  // Without --displays the IDs set the count: "4,9,12" makes three displays, and no IDs make one.
  parsed->displays = displays ? *displays : std::max(1, named);
  return ArgsError::kNone;
}

}  // namespace dispsim
