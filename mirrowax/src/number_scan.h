#pragma once
// Locale-independent number scanning for the text formats the library reads. The rules are
// those of the C library's %lf / %d conversions in the "C" locale: leading white space is
// skipped, a sign is allowed, the decimal point is ".", and scanning stops at the first
// character that cannot continue the number. Hexadecimal numbers are not read.
#include <string_view>

namespace mirrowax {

enum class Scan {
  kNumber,      // a number was read and the text advanced past it
  kNoNumber,    // the text does not start with a number; it is left as it was
  kOutOfRange,  // a number too large or too small for the type; the text advanced past it
};

// White space as the "C" locale's isspace() sees it.
constexpr bool is_c_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads a double (including "inf" and "nan" forms) from the front of `text`.
Scan scan_double(std::string_view& text, double& value);

// Reads a finite double; "inf" and "nan" forms count as no number.
Scan scan_finite_double(std::string_view& text, double& value);

// Reads a decimal int.
Scan scan_int(std::string_view& text, int& value);

// Reads up to `count` numbers separated by white space into values[0..]; stops at the first
// one that is not a finite number. Returns how many were read; the others keep their values.
int scan_finite_doubles(std::string_view text, double* values, int count);

}  // namespace mirrowax
