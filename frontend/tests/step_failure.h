#pragma once
// The message of the StepFailed a piece of a run throws, for the tests.
#include <functional>
#include <string>

#include "run/steps.h"

namespace calibrate_test {

// "<step>: <detail>" of the failure `body` throws, or "no failure".
inline std::string failure_of(const std::function<void()>& body) {
  try {
    body();
  } catch (const calibrate::StepFailed& f) {
    return f.what();
  }
  return "no failure";
}

}  // namespace calibrate_test
