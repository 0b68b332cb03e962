#pragma once
// Reads the run's summary line back, for the tests:
// calibration: <target> passes=<n> dEab mean <a> -> <b> max <c> -> <d> verdict <PASS|FAIL>
#include <cstdio>
#include <string>

namespace calibrate_test {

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
