#pragma once
// Reading back the comma-separated number files the programs write.
#include <string>
#include <vector>

namespace testsupport {

// One row of numbers per line of `text`, read as the chain reads number rows
// (lutcore/number_rows.h: every field a whole finite number); a line that is not throws
// std::runtime_error naming it, which fails the test that reads it.
std::vector<std::vector<double>> number_rows(const std::string& text);

}  // namespace testsupport
