#pragma once
// A whole calibration run of one virtual display unit, played as the front end plays it:
//
//   "TargetInfomation.txt" -> zentrup mode 1 (targets)
//   measure the 69 evaluation colours uncalibrated (identity LUT, no white balance)
//   the white balance through the display and the instrument: the table "PanelWB.csv" that
//   gives the target grey ramp and the backlight level it was found at,
//   "PanelBacklight.txt"; from here on every measurement is taken through the table at that
//   backlight
//   with --evaluate every: measure the 69 evaluation colours white-balanced (identity LUT)
//   pass 1: measure the 125 test colours (identity LUT) -> zentrup mode 2, count 0
//   pass k: measure them through "3DLUT01.csv"          -> zentrup mode 2, count k - 1
//   after pass 2 on, and the last pass allowed: measure the 69 evaluation colours through the
//   new "3DLUT01.csv"; a mean dE*ab the noise explains ends the passes (with --evaluate every
//   after every pass)
//   zentrup mode 3 on the last measurement: the verdict
//
// Every file stays in the working folder: the driver's count-numbered copies, a copy of every
// evaluation measurement ("MeasureJudgeColor_uncalibrated.csv",
// "MeasureJudgeColor_whitebalance.csv", "MeasureJudgeColor_pass<k>.csv"), the white-balance
// table and "calibrate.log", every command with everything it printed.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "report/colour_stats.h"
#include "devices/device_activity.h"
#include "report/live_line.h"
#include "run/options.h"
#include "run/steps.h"
#include "run/work_files.h"

namespace calibrate {

struct Evaluation {
  enum class Stage { kUncalibrated, kWhiteBalanced, kPass };
  Stage stage = Stage::kPass;
  std::string label;  // "uncalibrated", "white balance", "pass 1", ...
  std::string file;   // name of the measurement's copy in the working folder
  EvalSet measured{};
  ColourDifferences differences;
};

struct RunRecord {
  RunOptions options;
  std::string folder;   // absolute path of the working folder
  std::string started;  // the local date and time the run started, "YYYY-MM-DD hh:mm:ss"
  std::string version;  // what calibrate was built from: the version, and the commit
  EvalSet targets{};   // "TargetEva.txt"
  bool has_tolerances = false;
  EvalValues tolerances{};
  std::string tolerance_problem;       // why there are none
  std::vector<std::string> white_balance;  // vpanel's account of the white balance
  std::optional<double> backlight;         // the backlight level of the white balance, once set
  // Uncalibrated, then (with --evaluate every) white-balanced, then the passes evaluated.
  std::vector<Evaluation> evaluations;
  int passes = 0;                      // LUT generation passes taken: the initial one and the retries
  bool verdict_pass = false;           // mode 3's verdict on the last pass
  std::string judge_file;              // "JudgeResult_count<passes>.csv"
  EvalValues judge_delta_e{};          // its ΔE*ab
  // The devices of the device road, described; empty on the direct road (vpanel).
  std::string display_description, instrument_description;
  DisplayIdentity display_identity;  // the model and serial the display reported
  std::vector<StageActivity> activity;  // what each stage sent and how long its steps took
  std::string instrument_account_problem;  // why the stages have no instrument time; empty: they have

  bool device_road() const { return !display_description.empty(); }
  // Over all stages: the instrument's readings and modelled time (none when its account has a
  // problem), and the seconds of uploads.
  std::optional<InstrumentTime> instrument_time() const;
  double upload_seconds() const;

  // The first evaluation (the panel as it comes) and the last (after the last pass); a record
  // holds at least one evaluation.
  const Evaluation& uncalibrated() const { return evaluations.front(); }
  const Evaluation& last() const { return evaluations.back(); }
  // The evaluation through the white-balance table alone; null when there is none.
  const Evaluation* white_balanced() const;
};

inline constexpr char kLogFile[] = "calibrate.log";
// The step that takes the working folder: when it fails, the run has written nothing there.
inline constexpr char kWorkingFolderStep[] = "working folder";

// The first pass whose result may end the run: the initial LUT, built from the panel through
// the white balance alone, has always been a few tenths of dE*ab from the targets.
inline constexpr int kFirstPassThatMayEnd = 2;
// A mean dE*ab (black left out) that the instrument's noise explains: a display calibrated this
// well gains nothing from a further pass.
inline constexpr double kNoiseExplainedMeanDeltaE = 0.2;
// True when a further pass can still gain: the mean dE*ab after the pass is above the noise's.
bool worth_another_pass(const Evaluation& after_pass);

// True when the run asks for a gamma (no HDR curve) that the targets' tone curve does not
// follow (the library's custom targets always follow 2.2).
bool gamma_differs_from_targets(const RunOptions& options, const EvalSet& targets);

// How a run names the display it calibrates: on a COM port by the model and serial number it
// reported ("the display on COM3" until it has reported them), otherwise the simulated unit.
std::string display_name(const RunRecord& record);

// Runs every step in order, reporting progress to `progress` as it goes (on a terminal the live
// line is redrawn in place; else its states are whole lines). A failing step is written to the
// log, throws StepFailed and leaves the working folder as it is.
RunRecord run_calibration(const RunOptions& options, const Programs& programs, std::ostream& progress,
                          ConsoleShape shape = {});

}  // namespace calibrate
