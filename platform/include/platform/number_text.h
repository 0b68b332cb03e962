#pragma once
// Numbers written as text, read the same way by every program: the whole text is the number,
// in plain decimal form, without blanks and without a '+' sign; the C locale's form whatever
// the locale. A text that is not such a number, or whose value is out of the range asked for,
// gives none.
#include <cstddef>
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

// What a number at the front of a text is read as, in the forms the C conversions strtol (base
// 10), strtod and strtof read, without their hexadecimal forms.
enum class NumberKind {
  kInteger,     // digits, in the range of a 64-bit integer
  kReal,        // a real in the range of double
  kSingleReal,  // a real in the range of float, rounded to float (and given as a double)
};

// A number at the front of a text, and how many characters of the text it took.
struct LeadingNumber {
  double value;
  size_t length;
};

// The number `text` starts with: an optional '+' or '-' (no blanks before it), then the number
// in the form of `kind` as read_integer and read_real read it; what follows the number is left
// to the caller ("1.5x" is 1.5, taking 3 characters). None when the text does not start with a
// number, or the value is out of the range of its kind (for reals: overflow, and underflow to a
// subnormal or zero) or not finite.
std::optional<LeadingNumber> read_leading_number(std::string_view text, NumberKind kind);

}  // namespace platform
