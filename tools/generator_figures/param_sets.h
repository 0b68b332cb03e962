#pragma once
// The generator parameter files to compare, read as the generator reads them.
#include <string>
#include <vector>

#include "quadrell/quadrell.h"

namespace figures {

struct ParamSet {
  std::string label;  // "P1", "P2", ... in the tables
  std::string files;  // the files that give these values
  std::string text;   // the first such file's text
  struct_param values;
};

// One set per distinct set of values: files that differ only in comments or layout are
// merged. Throws std::runtime_error when a file cannot be read.
std::vector<ParamSet> param_sets(const std::vector<std::string>& paths);

}  // namespace figures
