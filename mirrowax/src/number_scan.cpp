/*
 * Takes numbers off the front of a string view that shrinks with each read, so repeated calls walk
 * along a line. The double and int readers share one template over std::from_chars, and the finite
 * reader adds a check on top.
 */
#include "number_scan.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace mirrowax {
namespace {

// Skips white space, then a '+' sign (std::from_chars reads '-' itself but not '+').
// Returns the text from where the number would start.
std::string_view number_start(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && is_c_space(text[i])) ++i;
  // "+5" reads as 5, but "+-5" keeps its plus and so is no number.
  if (i + 1 < text.size() && text[i] == '+' && text[i + 1] != '-' && text[i + 1] != '+') ++i;
  return text.substr(i);
}

template <typename T, typename... Options>
Scan scan_with_from_chars(std::string_view& text, T& value, Options... options) {
  const std::string_view start = number_start(text);
  T parsed{};
  const auto [end, error] =
      std::from_chars(start.data(), start.data() + start.size(), parsed, options...);
  if (error == std::errc::invalid_argument) return Scan::kNoNumber;
  // The end pointer lies in the same buffer as text, so the skipped space and sign go too: "  +12
  // x" loses five characters.
  text.remove_prefix(static_cast<size_t>(end - text.data()));
  if (error == std::errc::result_out_of_range) return Scan::kOutOfRange;
  value = parsed;
  return Scan::kNumber;
}

}  // namespace

Scan scan_double(std::string_view& text, double& value) {
  return scan_with_from_chars(text, value, std::chars_format::general);
}

Scan scan_finite_double(std::string_view& text, double& value) {
  // Scanning a copy leaves text in place when "inf" is refused.
  std::string_view rest = text;
  double parsed = 0.0;
  const Scan result = scan_double(rest, parsed);
  if (result == Scan::kNumber && !std::isfinite(parsed)) return Scan::kNoNumber;
  text = rest;
  if (result == Scan::kNumber) value = parsed;
  return result;
}

Scan scan_int(std::string_view& text, int& value) { return scan_with_from_chars(text, value, 10); }

// An out-of-range number also ends the run: "1 1e999 3" returns 1.
int scan_finite_doubles(std::string_view text, double* values, int count) {
  int read = 0;
  while (read < count && scan_finite_double(text, values[read]) == Scan::kNumber) ++read;
  return read;
}

}  // namespace mirrowax
