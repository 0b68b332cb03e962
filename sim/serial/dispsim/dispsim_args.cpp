#include "dispsim_args.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "lutcore/number_rows.h"

namespace dispsim {
namespace {

std::optional<int> small_number(const std::string& text, int min, int max) {
  if (text.empty() || text.size() > 4) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < min || value > max) return std::nullopt;
  return value;
}

bool parse_ids(const std::string& text, std::vector<int>* ids) {
  std::stringstream stream(text);
  std::string item;
  while (std::getline(stream, item, ',')) {
    const auto id = small_number(item, 0, 255);
    if (!id) return false;
    ids->push_back(*id);
  }
  return !ids->empty();
}

// "X,Y,W,H" in pixels, the corner at or right of and below the screen's origin.
std::optional<sim::serial::ScreenArea> parse_area(const std::string& text) {
  const auto numbers = lutcore::parse_number_line(text, 4);
  if (!numbers) return std::nullopt;
  const std::vector<double>& v = *numbers;
  if (v[0] < 0 || v[1] < 0 || v[2] < 1 || v[3] < 1 || *std::max_element(v.begin(), v.end()) > 32767) {
    return std::nullopt;
  }
  return sim::serial::ScreenArea{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                                 static_cast<int>(v[3])};
}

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
  std::optional<int> displays;
  for (size_t k = 0; k < args.size(); ++k) {
    const std::string& option = args[k];
    if (option == "--help") {
      parsed->help = true;
      continue;
    }
    if (option == "--pace") {
      parsed->pace = true;
      continue;
    }
    if (k + 1 >= args.size()) {
      *error = option.rfind("--", 0) == 0 ? option + " needs a value" : "unexpected '" + option + "'";
      return ArgsError::kBadOption;
    }
    const std::string& value = args[++k];
    if (option == "--displays") {
      const auto count = small_number(value, 1, kMaxDisplays);
      if (!count) {
        *error = "--displays takes a number from 1 to " + std::to_string(kMaxDisplays);
        return ArgsError::kBadOption;
      }
      displays = *count;
    } else if (option == "--ids") {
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
    } else {
      *error = "unknown option '" + option + "'";
      return ArgsError::kBadOption;
    }
  }
  if (parsed->video_area && parsed->video_input.empty()) {
    *error = "--video-area needs --video-input";
    return ArgsError::kBadOption;
  }
  const int named = static_cast<int>(parsed->ids.size());
  if (displays && named > *displays) {
    *error = "--ids names more displays than --displays gives";
    return ArgsError::kBadOption;
  }
  parsed->displays = displays ? *displays : std::max(1, named);
  return ArgsError::kNone;
}

}  // namespace dispsim
