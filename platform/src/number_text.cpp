#include "platform/number_text.h"

#include <charconv>
#include <cmath>
#include <type_traits>

namespace platform {
namespace {

// The number at the front of `text` and the characters it took; none when there is none or it
// is out of the range of T.
template <typename T, typename... Form>
std::optional<LeadingNumber> read_front(std::string_view text, Form... form) {
  T value{};
  const auto [stop, ec] = std::from_chars(text.data(), text.data() + text.size(), value, form...);
  if (ec != std::errc()) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>) {
    // Neither infinities nor NaN, nor a value too small to keep its precision.
    if (!std::isfinite(value) || (value != 0 && !std::isnormal(value))) return std::nullopt;
  }
  return LeadingNumber{static_cast<double>(value), static_cast<size_t>(stop - text.data())};
}

template <typename T, typename... Form>
std::optional<T> read_whole(std::string_view text, Form... form) {
  T value{};
  const char* const end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value, form...);
  if (text.empty() || ec != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::optional<LeadingNumber> read_front_of_kind(std::string_view text, NumberKind kind) {
  switch (kind) {
    case NumberKind::kInteger:
      return read_front<int64_t>(text, 10);
    case NumberKind::kReal:
      return read_front<double>(text, std::chars_format::general);
    case NumberKind::kSingleReal:
      return read_front<float>(text, std::chars_format::general);
  }
  return std::nullopt;
}

}  // namespace

std::optional<uint64_t> read_unsigned(std::string_view text, uint64_t max) {
  const std::optional<uint64_t> value = read_whole<uint64_t>(text, 10);
  if (!value || *value > max) return std::nullopt;
  return value;
}

std::optional<int64_t> read_integer(std::string_view text, int64_t min, int64_t max) {
  const std::optional<int64_t> value = read_whole<int64_t>(text, 10);
  if (!value || *value < min || *value > max) return std::nullopt;
  return value;
}

std::optional<double> read_real(std::string_view text) {
  const std::optional<LeadingNumber> number = read_front_of_kind(text, NumberKind::kReal);
  if (!number || number->length != text.size()) return std::nullopt;
  return number->value;
}

std::optional<LeadingNumber> read_leading_number(std::string_view text, NumberKind kind) {
  // A '+' as the C conversions take it; "+-1" is no number.
  const bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  if (plus && !text.empty() && text.front() == '-') return std::nullopt;
  std::optional<LeadingNumber> number = read_front_of_kind(text, kind);
  if (number && plus) ++number->length;
  return number;
}

}  // namespace platform
