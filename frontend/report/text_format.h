#pragma once
// Number and column formatting shared by the console table and the report.
#include <string>

namespace calibrate {

// `v` with `decimals` decimals ("%.*f").
std::string fixed(double v, int decimals);

// `text` padded with blanks to `width` characters, on the left or on the right.
std::string right_aligned(const std::string& text, size_t width);
std::string left_aligned(const std::string& text, size_t width);

}  // namespace calibrate
