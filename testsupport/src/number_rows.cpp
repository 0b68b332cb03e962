/*
 * Turns text into rows of numbers with the default rules of lutcore's parser; one bad line
 * discards all rows and throws.
 */
#include "testsupport/number_rows.h"

#include <stdexcept>

#include "lutcore/number_rows.h"

namespace testsupport {

std::vector<std::vector<double>> number_rows(const std::string& text) {
  std::vector<std::vector<double>> rows;
  size_t bad_line = 0;
  if (!lutcore::parse_number_rows(text, lutcore::RowRules{}, &rows, &bad_line)) {
    throw std::runtime_error("line " + std::to_string(bad_line) + " is no row of numbers");
  }
  return rows;
}

}  // namespace testsupport
