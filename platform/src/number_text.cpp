#include "platform/number_text.h"

#include <charconv>
#include <cmath>

namespace platform {
namespace {

template <typename T, typename... Form>
std::optional<T> read_whole(std::string_view text, Form... form) {
  T value{};
  const char* const end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value, form...);
  if (text.empty() || ec != std::errc() || stop != end) return std::nullopt;
  return value;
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
  const std::optional<double> value = read_whole<double>(text, std::chars_format::general);
  if (!value || !std::isfinite(*value) || (*value != 0.0 && !std::isnormal(*value))) return std::nullopt;
  return value;
}

}  // namespace platform
