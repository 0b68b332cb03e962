// calibrate: a whole calibration run of one virtual display unit, with its report.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "run/calibration_run.h"
#include "report/console_report.h"
#include "report/html_report.h"
#include "run/options.h"
#include "run/step_files.h"
#include "run/steps.h"
#include "platform/format.h"

namespace {

// The same numbers are promised in the help text, so change both together. 2 means that no step
// was started, and 3 covers any exception caught in main.
enum ExitCode { kExitPass = 0, kExitVerdictFail = 1, kExitUsage = 2, kExitStepFailed = 3 };

// Describes the run in one line before it starts. With the defaults and the kVpanel display, the
// part after the target reads "at 120 cd/m2, gamma 2.20, unit 1, 2 retry passes at most, noise
// off".
std::string run_description(const calibrate::RunOptions& o) {
  const std::string tone = o.hdr == calibrate::HdrCurve::kNone
                               ? platform::format("gamma %.2f", o.gamma)
                               : std::string("HDR ") + (o.hdr == calibrate::HdrCurve::kPq ? "PQ" : "HLG");
  std::string devices;  // the direct road says nothing of devices: it has none
  if (o.display == calibrate::DisplayKind::kSimulator) {
    devices = ", the serial display simulator";
  } else if (o.display == calibrate::DisplayKind::kComPort) {
    devices = ", the display on " + o.port;
  }
  // Instrument, patches and line faults are named only when the display is not kVpanel. The
  // leading commas and "and" rely on `devices` already holding the display's text.
  if (o.display != calibrate::DisplayKind::kVpanel) {
    switch (o.instrument) {
      case calibrate::InstrumentKind::kSimulated: devices += " and the simulated instrument"; break;
      case calibrate::InstrumentKind::kSensor: devices += " and the instrument attached"; break;
      case calibrate::InstrumentKind::kArgyll:
        devices += " and instrument " + std::to_string(o.argyll_instrument) + " of spotread";
        break;
    }
    if (o.patches == calibrate::PatchKind::kWindow) devices += ", patches in the patch window";
    if (o.line_faults) devices += ", line faults";
  }
  // A display on a port is named by what it reports once the run has asked it; a unit number
  // belongs to the simulated displays only.
  const std::string unit = o.display == calibrate::DisplayKind::kComPort ? "" : ", unit " + std::to_string(o.unit);
  return o.target.name + " (" + o.target.title + ") at " + std::to_string(o.luminance) +
         " cd/m2, " + tone + unit + ", " +
         std::to_string(o.retries) + " retry passes at most, noise " + (o.noise ? "on" : "off") + devices;
}

}  // namespace

int main(int argc, char** argv) {
  // The program's own name in argv[0] is left out, as parse_options would take it for an option.
  const std::vector<std::string> args(argv + 1, argv + argc);
  calibrate::ParsedOptions parsed;
  std::string error;
  if (!calibrate::parse_options(args, &parsed, &error)) {
    std::cerr << "calibrate: " << error << "\nTry 'calibrate --help'.\n";
    return kExitUsage;
  }
  // Help ends here with status 0, before a working folder is created.
  if (parsed.help) {
    std::cout << calibrate::usage_text();
    return kExitPass;
  }
  const calibrate::RunOptions& options = parsed.run;
  std::cout << "calibrate: " << run_description(options) << std::endl;
  try {
    const calibrate::RunRecord record = calibrate::run_calibration(
        options, calibrate::programs_beside_this_program(), std::cout, calibrate::standard_output_shape());
    calibrate::print_pass_table(record, std::cout);
    const std::string report = record.folder + "/" + calibrate::kReportFile;
    // Still inside the try block: an exception while the report is made or written gives status 3,
    // although the calibration itself has finished and its table is already printed.
    calibrate::write_file_or_fail("report", report, calibrate::html_report(record));
    std::cout << "report: " << report << "\n"
              << calibrate::instrument_line(record) << "\n"
              << calibrate::summary_line(record) << std::endl;
    // A FAIL verdict still means a complete run with a report, hence a status of its own.
    return record.verdict_pass ? kExitPass : kExitVerdictFail;
  } catch (const calibrate::StepFailed& failure) {
    // Flushed first so that the progress lines come before the error text when both streams go to
    // the same place.
    std::cout.flush();
    std::cerr << "calibrate: step failed: " << failure.step() << "\n  " << failure.detail() << "\n";
    if (failure.step() != calibrate::kWorkingFolderStep) {  // else nothing was written there
      std::cerr << "  the working folder " << options.folder
                << " is left as it was for inspection (every command's output, and this failure, is in "
                << options.folder << "/" << calibrate::kLogFile << ")\n";
    }
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "calibrate: " << e.what() << "\n";
  }
  // Reached from both handlers, as a run without an exception has returned above.
  return kExitStepFailed;
}
