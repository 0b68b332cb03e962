/*
 * Keeps an account of instrument use (counts, seconds and an optional last patch) as "Key=value"
 * lines in a file under a given directory. The formatter and the parser must agree on the keys:
 * apart from LastPatch, each key written is required exactly once on reading, and unknown keys are
 * refused. Parsing fills a local account first, so the caller's copy changes only on success. A
 * missing file counts as an empty account, whereas a failed read or a malformed text is an error.
 */
#include "formats/instrument_account.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/file_read.h"
#include "platform/format.h"
#include "platform/number_text.h"
#include "formats/patch_list.h"
#include "formats/text_table.h"

namespace formats {
namespace {

// Far beyond any account (some 30 million years), so that sums of them stay finite.
constexpr double kMaxAccountSeconds = 1e15;

}  // namespace

// The characters are checked before read_real sees them, so signs, exponents and words such as
// "nan" are refused, while "12", "1." and ".5" pass this form check. A lone "." has no digit and
// fails. On failure *value is left alone.
bool parse_plain_seconds(std::string_view text, double* value) {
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

namespace {

bool parse_count(std::string_view text, uint64_t* value) {
  const std::optional<uint64_t> count = platform::read_unsigned(text);
  if (!count) return false;
  *value = *count;
  return true;
}

// A patch "R,G,B" of finite codes 0..4095, as the account writes it.
bool parse_patch(std::string_view text, CodeTriple* patch) {
  // The first two rounds cut at the next comma; the third takes all that is left, so a further
  // comma ends up inside the third number's text.
  for (int c = 0; c < 3; ++c) {
    const size_t comma = c < 2 ? text.find(',') : text.size();
    if (comma == std::string_view::npos) return false;
    const std::optional<double> code = platform::read_real(text_table::trim(text.substr(0, comma)));
    // The range is negated as a whole so that NaN, for which both comparisons are false, is
    // refused.
    if (!code || !(*code >= 0.0 && *code <= 4095.0)) return false;
    (*patch)[c] = *code;
    // After the last code, comma equals the text's size, and dropping one character more would run
    // past the end.
    text.remove_prefix(c < 2 ? comma + 1 : comma);
  }
  return true;
}

// Six decimals keep microseconds: 1.2345678 is written as 1.234568, so a duration can change
// slightly when written and read back.
std::string format_seconds(double seconds) { return platform::format("%.6f", seconds); }

}  // namespace

std::string format_instrument_account(const InstrumentAccount& account) {
  std::string text = "Readings=" + std::to_string(account.readings) + "\n" +
                     "Settles=" + std::to_string(account.settles) + "\n" +
                     "Calibrations=" + std::to_string(account.calibrations) + "\n" +
                     "ReadingSeconds=" + format_seconds(account.reading_s) + "\n" +
                     "SettleSeconds=" + format_seconds(account.settle_s) + "\n" +
                     "CalibrationSeconds=" + format_seconds(account.calibration_s) + "\n" +
                     "TotalSeconds=" + format_seconds(account.total_s()) + "\n";
  // Without a last patch the whole line is left out, since the parser refuses LastPatch with an
  // empty value.
  if (account.last_patch) {
    const CodeTriple& p = *account.last_patch;
    text += "LastPatch=" + format_code(p[0]) + "," + format_code(p[1]) + "," + format_code(p[2]) + "\n";
  }
  return text;
}

bool parse_instrument_account(std::string_view text, InstrumentAccount* account, std::string* error) {
  // One required key and where its value goes. Exactly one of count and seconds is set, and that
  // choice picks the parser and the wording of the error.
  struct Field {
    const char* key;
    uint64_t* count;
    double* seconds;
    bool seen;
  };
  InstrumentAccount read;
  // The total must be present and well formed, but its value is dropped after parsing; the other
  // six fields go into the account.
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
    // Counted before blank lines are skipped, so that the numbers in messages match the file.
    ++line_no;
    if (line.empty()) continue;
    const std::string where = "line " + std::to_string(line_no) + ": ";
    const size_t equals = line.find('=');
    // When there is no "=", equals is npos and the whole line becomes the key, with an empty
    // value.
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
    // The limit is tested after the number is stored, which is possible because it lands in a
    // local variable: a refusal returns before the caller's account is assigned.
    const bool ok = field->count != nullptr ? parse_count(value, field->count)
                                            : parse_plain_seconds(value, field->seconds) &&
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
    // Whatever *account held before is replaced, so the caller cannot tell an absent file from one
    // that records no use.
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

}  // namespace formats
