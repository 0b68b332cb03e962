#pragma once
// Reading back the comma-separated number files the programs write.
#include <string>
#include <vector>

namespace testsupport {

// One row of numbers per line of `text`, fields split at commas (std::stod each; a field that
// is not a number throws, which fails the test that reads it).
std::vector<std::vector<double>> number_rows(const std::string& text);

}  // namespace testsupport
