#pragma once
// The run's result on the console: a table of the colour differences per pass, mode 3's verdict
// and the summary line.
#include <ostream>
#include <string>

#include "calibration_run.h"

namespace calibrate {

// One row per evaluation (uncalibrated, then each pass): mean, 95th percentile and maximum of
// ΔE*ab and of CIEDE2000, and the colours within tolerance; then the verdict, and on the
// device road the device steps.
void print_pass_table(const RunRecord& record, std::ostream& out);

// Per stage, the time of the display commands, the uploads, the measurements (and how many)
// and the calculation, then what the display was sent.
void print_device_steps(const RunRecord& record, std::ostream& out);

// calibration: <target> passes=<n> dEab mean <uncal> -> <final> max <uncal> -> <final> verdict <PASS|FAIL>
std::string summary_line(const RunRecord& record);

// Largest difference between mode 3's ΔE*ab and the table's for the last pass.
double judge_disagreement(const RunRecord& record);

}  // namespace calibrate
