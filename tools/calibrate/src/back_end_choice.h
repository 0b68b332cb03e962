#pragma once
// The display and the instrument a run works with, as its options choose them.
#include <memory>
#include <string>

#include "back_ends.h"
#include "options.h"
#include "steps.h"

namespace calibrate {

struct BackEnds {
  std::shared_ptr<Display> display;
  std::shared_ptr<Instrument> instrument;
};

// Opens the back ends of `options` for the working folder `folder`. Throws StepFailed when one
// cannot be opened.
BackEnds open_back_ends(const RunOptions& options, const Programs& programs, RunLog& log,
                        const std::string& folder);

}  // namespace calibrate
