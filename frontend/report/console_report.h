#pragma once
// The run's result on the console: a table of the colour differences per pass, mode 3's verdict
// and the summary line.
#include <ostream>
#include <string>

#include "run/calibration_run.h"

namespace calibrate {

// One row per evaluation (uncalibrated, then each pass): mean, 95th percentile and maximum of
// ΔE*ab and of CIEDE2000, and the colours within tolerance; then the verdict and the device
// steps.
void print_pass_table(const RunRecord& record, std::ostream& out);

// Per stage, the time of the display commands, the uploads, the measurements (and how many),
// the calculation and the instrument's readings and modelled time, then what the display was
// sent; on the direct road vpanel is display and instrument.
void print_device_steps(const RunRecord& record, std::ostream& out);

// instrument: <n> readings, <m:ss> of instrument time (model), uploads <m:ss>
// (or "instrument: no time account (<why>), uploads <m:ss>" when the account cannot be used)
std::string instrument_line(const RunRecord& record);

// calibration: <target> passes=<n> dEab mean <uncal> -> <final> max <uncal> -> <final> verdict <PASS|FAIL>
std::string summary_line(const RunRecord& record);

// Largest difference between mode 3's ΔE*ab and the table's for the last pass.
double judge_disagreement(const RunRecord& record);

}  // namespace calibrate
