#include "sim/reading_time.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/file_read.h"
#include "platform/format.h"
#include "platform/number_text.h"
#include "text_table.h"

namespace sim {
namespace {

struct SecondsKey {
  const char* name;
  double ReadingTimeModel::*field;
};

constexpr SecondsKey kSecondsKeys[] = {
    {"Time.Reading", &ReadingTimeModel::reading_s},
    {"Time.Integration", &ReadingTimeModel::integration_s},
    {"Time.IntegrationMax", &ReadingTimeModel::integration_max_s},
    {"Time.Settle", &ReadingTimeModel::settle_s},
    {"Time.Calibration", &ReadingTimeModel::calibration_s},
};
constexpr char kRealTimeKey[] = "Time.Real";
// Far beyond any account (some 30 million years), so that sums of them stay finite.
constexpr double kMaxAccountSeconds = 1e15;

// Digits with at most one point, no sign, exponent or blanks; false for anything else.
bool parse_plain_decimal(std::string_view text, double* value) {
  constexpr auto npos = std::string_view::npos;
  if (text.empty() || text.find_first_not_of("0123456789.") != npos ||
      text.find_first_of("0123456789") == npos || std::count(text.begin(), text.end(), '.') > 1) {
    return false;
  }
  const std::optional<double> v = platform::read_real(text);
  if (!v) return false;
  *value = *v;
  return true;
}

bool parse_count(std::string_view text, uint64_t* value) {
  const std::optional<uint64_t> count = platform::read_unsigned(text);
  if (!count) return false;
  *value = *count;
  return true;
}

// A patch "R,G,B" of finite codes 0..4095, as the account writes it.
bool parse_patch(std::string_view text, CodeTriple* patch) {
  for (int c = 0; c < 3; ++c) {
    const size_t comma = c < 2 ? text.find(',') : text.size();
    if (comma == std::string_view::npos) return false;
    const std::optional<double> code = platform::read_real(text_table::trim(text.substr(0, comma)));
    if (!code || !(*code >= 0.0 && *code <= 4095.0)) return false;
    (*patch)[c] = *code;
    text.remove_prefix(c < 2 ? comma + 1 : comma);
  }
  return true;
}

std::string format_seconds(double seconds) { return platform::format("%.6f", seconds); }

std::string format_code(double code) { return platform::format("%.17g", code); }

}  // namespace

SettingUse apply_reading_time_setting(std::string_view key, std::string_view value,
                                      ReadingTimeModel* model, std::string* why) {
  for (const SecondsKey& k : kSecondsKeys) {
    if (key != k.name) continue;
    double seconds = 0.0;
    if (!parse_plain_decimal(value, &seconds) || seconds > kMaxModelSeconds) {
      *why = std::string(k.name) + " is a number of seconds 0..3600 (digits with at most one point)";
      return SettingUse::kBadValue;
    }
    model->*k.field = seconds;
    return SettingUse::kApplied;
  }
  if (key != kRealTimeKey) return SettingUse::kNotAModelKey;
  if (value != "0" && value != "1") {
    *why = std::string(kRealTimeKey) + " is 0 or 1";
    return SettingUse::kBadValue;
  }
  model->real_time = value == "1";
  return SettingUse::kApplied;
}

double integration_seconds(const ReadingTimeModel& model, double luminance) {
  // NaN (a reading that went wrong) integrates as long as the darkest patch.
  const double y = luminance >= kMinLuminance ? luminance : kMinLuminance;
  return std::min(model.integration_s * std::sqrt(kReferenceLuminance / y), model.integration_max_s);
}

double charge_reading(const ReadingTimeModel& model, const CodeTriple& patch, double luminance,
                      InstrumentAccount* account) {
  const double reading = model.reading_s + integration_seconds(model, luminance);
  double settle = 0.0;
  if (account->last_patch != patch) {
    settle = model.settle_s;
    ++account->settles;
    account->settle_s += settle;
  }
  ++account->readings;
  account->reading_s += reading;
  account->last_patch = patch;
  return reading + settle;
}

double charge_calibration(const ReadingTimeModel& model, InstrumentAccount* account) {
  ++account->calibrations;
  account->calibration_s += model.calibration_s;
  return model.calibration_s;
}

std::string format_instrument_account(const InstrumentAccount& account) {
  std::string text = "Readings=" + std::to_string(account.readings) + "\n" +
                     "Settles=" + std::to_string(account.settles) + "\n" +
                     "Calibrations=" + std::to_string(account.calibrations) + "\n" +
                     "ReadingSeconds=" + format_seconds(account.reading_s) + "\n" +
                     "SettleSeconds=" + format_seconds(account.settle_s) + "\n" +
                     "CalibrationSeconds=" + format_seconds(account.calibration_s) + "\n" +
                     "TotalSeconds=" + format_seconds(account.total_s()) + "\n";
  if (account.last_patch) {
    const CodeTriple& p = *account.last_patch;
    text += "LastPatch=" + format_code(p[0]) + "," + format_code(p[1]) + "," + format_code(p[2]) + "\n";
  }
  return text;
}

bool parse_instrument_account(std::string_view text, InstrumentAccount* account, std::string* error) {
  struct Field {
    const char* key;
    uint64_t* count;
    double* seconds;
    bool seen;
  };
  InstrumentAccount read;
  double total = 0.0;
  Field fields[] = {{"Readings", &read.readings, nullptr, false},
                    {"Settles", &read.settles, nullptr, false},
                    {"Calibrations", &read.calibrations, nullptr, false},
                    {"ReadingSeconds", nullptr, &read.reading_s, false},
                    {"SettleSeconds", nullptr, &read.settle_s, false},
                    {"CalibrationSeconds", nullptr, &read.calibration_s, false},
                    {"TotalSeconds", nullptr, &total, false}};
  int line_no = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text_table::trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++line_no;
    if (line.empty()) continue;
    const std::string where = "line " + std::to_string(line_no) + ": ";
    const size_t equals = line.find('=');
    const std::string_view key = text_table::trim(line.substr(0, equals));
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : text_table::trim(line.substr(equals + 1));
    if (key == "LastPatch") {
      if (read.last_patch) {
        *error = where + "LastPatch is set twice";
        return false;
      }
      CodeTriple patch{};
      if (!parse_patch(value, &patch)) {
        *error = where + "LastPatch is R,G,B, codes 0..4095";
        return false;
      }
      read.last_patch = patch;
      continue;
    }
    Field* field = nullptr;
    for (Field& f : fields) {
      if (key == f.key) field = &f;
    }
    if (field == nullptr) {
      *error = where + "unknown key \"" + std::string(key.substr(0, 40)) + "\"";
      return false;
    }
    if (field->seen) {
      *error = where + field->key + " is set twice";
      return false;
    }
    field->seen = true;
    const bool ok = field->count != nullptr ? parse_count(value, field->count)
                                            : parse_plain_decimal(value, field->seconds) &&
                                                  *field->seconds <= kMaxAccountSeconds;
    if (!ok) {
      *error = where + field->key + (field->count != nullptr ? " is a count" : " is a number of seconds");
      return false;
    }
  }
  for (const Field& f : fields) {
    if (!f.seen) {
      *error = std::string("no ") + f.key;
      return false;
    }
  }
  *account = read;
  return true;
}

std::string instrument_account_path(const std::string& dir) { return dir + "/" + kInstrumentTimeFile; }

bool read_instrument_account(const std::string& dir, InstrumentAccount* account, std::string* error) {
  const std::string path = instrument_account_path(dir);
  std::string text;
  std::string why;
  switch (platform::read_regular_file(path, platform::Links::kFollow, &text, &why)) {
    case platform::FileRead::kRead: break;
    case platform::FileRead::kMissing: *account = InstrumentAccount{}; return true;
    case platform::FileRead::kFailed: *error = why; return false;
  }
  if (!parse_instrument_account(text, account, &why)) {
    *error = path + ": " + why;
    return false;
  }
  return true;
}

bool write_instrument_account(const std::string& dir, const InstrumentAccount& account,
                              std::string* error) {
  return platform::write_file_atomically(instrument_account_path(dir), format_instrument_account(account),
                                         error);
}

}  // namespace sim
