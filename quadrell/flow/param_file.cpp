#include "param_file.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string_view>

namespace quadrell {
namespace {

struct IntKey {
  std::string_view name;
  int32_t struct_param::*field;
  bool (*accepts)(long long);
};

struct DoubleKey {
  std::string_view name;
  double struct_param::*field;
};

constexpr IntKey kIntKeys[] = {
    {"CMPmode", &struct_param::CMPmode, [](long long v) { return v == 0 || v == 2; }},
    {"thDEF", &struct_param::thDEF, [](long long v) { return v >= 0; }},
    {"coefA", &struct_param::coefA, [](long long v) { return v > 0; }},
    {"coefB", &struct_param::coefB, [](long long v) { return v >= 0; }},
    {"NRM", &struct_param::NRM, [](long long v) { return v == 0 || v == 1; }},
    {"LAB", &struct_param::LAB, [](long long v) { return v == 0 || v == 1; }},
};

constexpr DoubleKey kDoubleKeys[] = {
    {"th_cutoff", &struct_param::th_cutoff},
    {"deltaCoefRetry1", &struct_param::deltaCoefRetry1},
    {"deltaCoefRetry2", &struct_param::deltaCoefRetry2},
    {"deltaCoefRetry3", &struct_param::deltaCoefRetry3},
};

bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_sign(char c) { return c == '+' || c == '-'; }

// Reads words of at most kMaxTokenLength bytes the way formatted stream input does: a
// number is read from the front of the current word, and the part it does not consume is
// what the next read sees.
class TokenReader {
 public:
  explicit TokenReader(TextSource source) : source_(source) {}

  // Next token; empty at the end of the text.
  std::string_view next_token() {
    if (rest().empty()) load_word();
    const std::string_view token = rest();
    pos_ = len_;
    return token;
  }

  // Integer: optional sign and at least one digit. Consumes nothing when there is none; a
  // number too large for 64 bits is consumed and reported as absent (so it is rejected).
  bool read_int(long long& value) {
    if (rest().empty()) load_word();
    const std::string_view text = rest();
    std::size_t p = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && is_sign(text[0])) ++p;
    unsigned long long magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data() + p, text.data() + text.size(), magnitude);
    if (end == text.data() + p) return false;
    pos_ += static_cast<std::size_t>(end - text.data());
    constexpr auto kLimit = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    if (ec != std::errc() || magnitude > kLimit) return false;
    value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    return true;
  }

  // Decimal floating-point number, also "inf" and "nan" (which the ranges then reject).
  bool read_double(double& value) {
    if (rest().empty()) load_word();
    const std::string_view text = rest();
    std::size_t p = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && is_sign(text[0])) ++p;
    if (p < text.size() && is_sign(text[p])) return false;
    double magnitude = 0.0;
    const auto [end, ec] = std::from_chars(text.data() + p, text.data() + text.size(), magnitude);
    if (end == text.data() + p) return false;
    pos_ += static_cast<std::size_t>(end - text.data());
    if (ec != std::errc()) return false;
    value = negative ? -magnitude : magnitude;
    return true;
  }

 private:
  std::string_view rest() const { return std::string_view(word_ + pos_, len_ - pos_); }

  // Skips white space and reads the next word; a word longer than the limit is split, its
  // remainder becoming the next word.
  void load_word() {
    pos_ = 0;
    len_ = 0;
    int c = pending_;
    pending_ = EOF;
    if (c == EOF) c = source_.get();
    while (is_space(c)) c = source_.get();
    while (c != EOF && !is_space(c)) {
      if (len_ == kMaxTokenLength) {
        pending_ = c;
        return;
      }
      word_[len_++] = static_cast<char>(c);
      c = source_.get();
    }
  }

  TextSource source_;
  char word_[kMaxTokenLength];
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  int pending_ = EOF;
};

void apply_key(std::string_view token, TokenReader& reader, struct_param& param) {
  for (const IntKey& key : kIntKeys) {
    if (token != key.name) continue;
    long long value = 0;
    if (reader.read_int(value) && value >= std::numeric_limits<int32_t>::min() &&
        value <= std::numeric_limits<int32_t>::max() && key.accepts(value)) {
      param.*key.field = static_cast<int32_t>(value);
    }
    return;
  }
  for (const DoubleKey& key : kDoubleKeys) {
    if (token != key.name) continue;
    double value = 0.0;
    if (reader.read_double(value) && value >= 0.0 && value <= 1.0) param.*key.field = value;
    return;
  }
}

}  // namespace

void parse_params(TextSource source, struct_param& param) {
  TokenReader reader(source);
  for (std::string_view token = reader.next_token(); !token.empty(); token = reader.next_token()) {
    if (token.substr(0, 2) == "//") continue;
    apply_key(token, reader, param);
  }
}

}  // namespace quadrell

void read_para_file(struct_ID_grp /*id*/, const char* path, struct_param* param) {
  if (param == nullptr) return;
  const quadrell::FileHandle file = quadrell::open_for_reading(path);
  if (!file) return;
  quadrell::parse_params(quadrell::TextSource(file.get()), *param);
}
