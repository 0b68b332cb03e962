#pragma once
// The run's report: one self-contained HTML page (inline CSS and SVG, nothing fetched).
#include <string>

#include "run/calibration_run.h"

namespace calibrate {

inline constexpr char kReportFile[] = "CalibrationReport.html";

std::string html_report(const RunRecord& record);

}  // namespace calibrate
