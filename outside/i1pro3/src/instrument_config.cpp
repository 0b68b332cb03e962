/*
 * Turns the text of the set-up file into an InstrumentConfig and writes back the remaining count
 * of a fault that has fired. Parsing splits the text into lines and hands each key and value to
 * apply_setting, which fills a local config that is copied out only when the whole text is good.
 * spend_fault runs the same parser on a fresh read of the file to find the line it must replace.
 * The line index stored in a Fault links the two, so splitting and rewriting must count lines the
 * same way.
 */
#include "instrument_config.h"

#include <optional>
#include <type_traits>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/file_read.h"
#include "platform/number_text.h"

namespace i1pro3 {
namespace {

constexpr uint32_t kMaxDevices = 16;
constexpr uint32_t kMaxLifetimeSeconds = 31536000;  // a year
constexpr char kFailPrefix[] = "Fail.";
constexpr char kTimesSuffix[] = ".Times";

// Indexed by the value of Call, so the order here must match the enum; call_named turns an index
// back into a Call by a plain cast.
constexpr const char* kCallNames[kCallCount] = {
    "GetDevices", "OpenDevice",         "CloseDevice",    "SetOption",
    "GetOption",  "Calibrate",          "TriggerMeasurement", "GetTriStimulus"};

// Strips spaces and tabs only. A text of nothing else gives an empty view, which the parser treats
// as a blank line.
std::string_view trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The lines of a text, each without its line feed and CR.
std::vector<std::string_view> split_lines(std::string_view text) {
  // The views point into the caller's text, which must outlive them. "a\n\nb" gives "a", "" and
  // "b": empty lines are kept, so that an index here is also a line index in the file.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // Without a line feed the rest of the text was the last line. A text that ends in a line feed
    // stops at the loop condition instead and gets no extra empty line.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// A plain decimal number (an optional '-' where `T` is signed) that fills the whole text.
template <typename T>
bool parse_number(std::string_view text, T min, T max, T* value) {
  // Held apart so that *value is written only on success; a field keeps its default when the text
  // is refused.
  std::optional<T> v;
  if constexpr (std::is_unsigned_v<T>) {
    const std::optional<uint64_t> read = platform::read_unsigned(text, max);
    // The unsigned reader takes only an upper limit, so the lower one is checked here.
    if (read && *read >= min) v = static_cast<T>(*read);
  } else {
    const std::optional<int64_t> read = platform::read_integer(text, min, max);
    if (read) v = static_cast<T>(*read);
  }
  if (v) *value = *v;
  return v.has_value();
}

std::optional<Call> call_named(std::string_view name) {
  for (int i = 0; i < kCallCount; ++i) {
    if (name == kCallNames[i]) return static_cast<Call>(i);
  }
  return std::nullopt;
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Applies one "Key=Value" line; false with `*why` for an unknown key or a bad value.
bool apply_setting(std::string_view key, std::string_view value, int line_index,
                   InstrumentConfig* config, std::string* why) {
  if (key == "Devices") {
    if (parse_number<uint32_t>(value, 0, kMaxDevices, &config->devices)) return true;
    *why = "Devices is a number of instruments 0..16";
    return false;
  }
  if (key == "NoiseSeed") {
    uint64_t seed = 0;
    if (parse_number<uint64_t>(value, 0, UINT64_MAX, &seed)) {
      config->noise_seed = seed;
      return true;
    }
    *why = "NoiseSeed is a number 0..18446744073709551615";
    return false;
  }
  if (key == "CalibrationLifetime") {
    if (parse_number<uint32_t>(value, 0, kMaxLifetimeSeconds, &config->calibration_lifetime_s)) {
      return true;
    }
    *why = "CalibrationLifetime is a number of seconds 0..31536000";
    return false;
  }
  // The sizes count the closing NUL of the array, hence the minus one: five characters for
  // "Fail.".
  if (key.substr(0, sizeof kFailPrefix - 1) == kFailPrefix) {
    std::string_view name = key.substr(sizeof kFailPrefix - 1);
    // "Fail.Calibrate.Times" leaves "Calibrate.Times" after the prefix and "Calibrate" after the
    // suffix, so both kinds of key look up the same call.
    const bool times = ends_with(name, kTimesSuffix);
    if (times) name.remove_suffix(sizeof kTimesSuffix - 1);
    const std::optional<Call> call = call_named(name);
    if (!call) {
      *why = "no call named \"" + std::string(name) + "\"";
      return false;
    }
    std::optional<Fault>& fault = config->faults[static_cast<int>(*call)];
    // The code and the count may come in either order; whichever is first creates the fault and
    // the other fills it in. A count alone leaves the code at 0, which the parser checks for once
    // all lines are read.
    if (!fault) fault = Fault{};
    if (times) {
      uint32_t count = 0;
      if (!parse_number<uint32_t>(value, 0, UINT32_MAX, &count)) {
        *why = std::string(key) + " is a number of calls 0..4294967295";
        return false;
      }
      fault->times = count;
      // spend_fault needs this index to find the line again.
      fault->times_line = line_index;
      return true;
    }
    if (!parse_number<int32_t>(value, INT32_MIN, INT32_MAX, &fault->code) || fault->code == 0) {
      *why = std::string(key) + " is a non-zero result code";
      return false;
    }
    return true;
  }
  // Keys not known here go to the reading-time model. Only a key that it does not claim either is
  // reported as unknown; for a bad value the model's answer in *why stands.
  switch (sim::apply_reading_time_setting(key, value, &config->reading_time, why)) {
    case sim::SettingUse::kApplied: return true;
    case sim::SettingUse::kBadValue: return false;
    case sim::SettingUse::kNotAModelKey: break;
  }
  *why = "unknown key \"" + std::string(key) + "\"";
  return false;
}

std::string config_path(const std::string& dir) { return dir + "/" + kConfigFileName; }

}  // namespace

const char* call_name(Call call) { return kCallNames[static_cast<int>(call)]; }

bool parse_instrument_config(std::string_view text, InstrumentConfig* config, std::string* error) {
  InstrumentConfig read;
  std::vector<std::string> seen;
  const std::vector<std::string_view> lines = split_lines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = trim(lines[i]);
    if (line.empty() || line.front() == '#') continue;
    // Messages count lines from 1, while the index handed to apply_setting counts from 0.
    const std::string where = "line " + std::to_string(i + 1) + ": ";
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      *error = where + "expected Key=Value";
      return false;
    }
    const std::string key(trim(line.substr(0, equals)));
    // Keys are compared after trimming, so "Devices=1" and "Devices = 2" clash. "Fail.X" and
    // "Fail.X.Times" are different keys and may stand together.
    for (const std::string& earlier : seen) {
      if (earlier == key) {
        *error = where + key + " is set twice";
        return false;
      }
    }
    seen.push_back(key);
    std::string why;
    if (!apply_setting(key, trim(line.substr(equals + 1)), static_cast<int>(i), &read, &why)) {
      *error = where + why;
      return false;
    }
  }
  for (int c = 0; c < kCallCount; ++c) {
    // A code of 0 is refused when set, so 0 here can only mean that the count was given without a
    // code.
    if (read.faults[c] && read.faults[c]->code == 0) {
      *error = std::string("Fail.") + kCallNames[c] + ".Times without Fail." + kCallNames[c];
      return false;
    }
  }
  *config = read;
  return true;
}

bool read_instrument_config(const std::string& dir, InstrumentConfig* config, std::string* error) {
  if (dir.empty()) {
    *config = InstrumentConfig{};
    return true;
  }
  const std::string path = config_path(dir);
  std::string text;
  std::string why;
  switch (platform::read_regular_file(path, platform::Links::kFollow, &text, &why)) {
    case platform::FileRead::kRead: break;
    case platform::FileRead::kMissing: *config = InstrumentConfig{}; return true;
    case platform::FileRead::kFailed: *error = why; return false;
  }
  if (!parse_instrument_config(text, config, &why)) {
    *error = path + ": " + why;
    return false;
  }
  return true;
}

bool spend_fault(const std::string& dir, Call call, std::string* error) {
  const std::string path = config_path(dir);
  std::string text;
  InstrumentConfig config;
  // The file is read again rather than taken from the caller's config, so the line index and the
  // count belong to the very text that is rewritten. Here a missing file is a failure too.
  if (platform::read_regular_file(path, platform::Links::kFollow, &text) != platform::FileRead::kRead ||
      !parse_instrument_config(text, &config, error)) {
    *error = path + ": cannot count down Fail." + call_name(call) + ".Times";
    return false;
  }
  const std::optional<Fault>& fault = config.fault(call);
  // With no count, or none left, there is nothing to write. This also keeps the subtraction below
  // from wrapping at 0.
  if (!fault || !fault->times || *fault->times == 0) return true;

  // Replace the Times line, keep every other byte of the file.
  size_t begin = 0;
  // Each step moves past one line feed. The index came from splitting this same text, so that many
  // line feeds are there and find can't miss.
  for (int line = 0; line < fault->times_line; ++line) begin = text.find('\n', begin) + 1;
  size_t end = text.find('\n', begin);
  if (end == std::string::npos) end = text.size();
  // A CR stays outside the replaced range, so the file keeps its line ends.
  if (end > begin && text[end - 1] == '\r') --end;
  const std::string replacement = std::string(kFailPrefix) + call_name(call) + kTimesSuffix +
                                  "=" + std::to_string(*fault->times - 1);
  // "Fail.Calibrate.Times = 3" becomes "Fail.Calibrate.Times=2"; blanks within that line are not
  // kept.
  text.replace(begin, end - begin, replacement);
  return platform::write_file_atomically(path, text, error);
}

}  // namespace i1pro3
