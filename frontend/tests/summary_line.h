#pragma once
// calibrate as a real process for the tests: running it, and reading its summary line back:
// calibration: <target> passes=<n> dEab mean <a> -> <b> max <c> -> <d> verdict <PASS|FAIL>
#include <cstdio>
#include <string>
#include <vector>

#include "run/child_process.h"

namespace calibrate_test {

// The build's calibrate with `args`.
inline calibrate::ChildResult run_calibrate(const std::vector<std::string>& args) {
  return calibrate::run_child(std::string(PVS_BIN_DIR) + "/calibrate", args);
}

// The last line of a program's output (the summary line of a run that completed).
inline std::string last_line(const std::string& text) {
  const size_t end = text.find_last_not_of('\n');
  const size_t start = text.find_last_of('\n', end);
  return text.substr(start + 1, end - start);
}

struct Summary {
  std::string target;
  int passes = 0;
  double mean_before = 0, mean_after = 0, max_before = 0, max_after = 0;
  std::string verdict;
};

// True when `line` is exactly a summary line (numbers with two decimals included).
inline bool parse_summary(const std::string& line, Summary* s) {
  char target[64] = {}, verdict[8] = {};
  if (std::sscanf(line.c_str(), "calibration: %63s passes=%d dEab mean %lf -> %lf max %lf -> %lf verdict %7s",
                  target, &s->passes, &s->mean_before, &s->mean_after, &s->max_before, &s->max_after,
                  verdict) != 7) {
    return false;
  }
  s->target = target;
  s->verdict = verdict;
  char rebuilt[256];
  std::snprintf(rebuilt, sizeof rebuilt,
                "calibration: %s passes=%d dEab mean %.2f -> %.2f max %.2f -> %.2f verdict %s", target,
                s->passes, s->mean_before, s->mean_after, s->max_before, s->max_after, verdict);
  return rebuilt == line && (s->verdict == "PASS" || s->verdict == "FAIL");
}

}  // namespace calibrate_test
