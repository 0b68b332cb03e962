#pragma once
// Numbers written as text, read the same way by every program: the whole text is the number,
// in plain decimal form, without blanks and without a '+' sign; the C locale's form whatever
// the locale. A text that is not such a number, or whose value is out of the range asked for,
// gives none.
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// Decimal digits only, at most `max`.
std::optional<uint64_t> read_unsigned(std::string_view text, uint64_t max = UINT64_MAX);

// Decimal digits with an optional leading '-', from `min` to `max`.
std::optional<int64_t> read_integer(std::string_view text, int64_t min, int64_t max);

// A finite real number: an optional '-', digits with an optional decimal point, an optional
// exponent ("1.5", "-.5", "2e-3"). Values beyond the range of double (overflow, and underflow
// to a subnormal or zero) give none, so nothing small is silently read as zero.
std::optional<double> read_real(std::string_view text);

}  // namespace platform
