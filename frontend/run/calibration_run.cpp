#include "run/calibration_run.h"

#include <cmath>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>

#include "devices/back_end_choice.h"
#include "report/build_info.h"
#include "report/html_report.h"
#include "report/live_line.h"
#include "platform/file_copy.h"
#include "platform/local_time.h"
#include "formats/backlight.h"
#include "formats/target_table.h"
#include "lutcore/patch_codes.h"
#include "run/step_files.h"
#include "run/target_info.h"
#include "run/white_balance_step.h"
#include "report/text_format.h"

namespace calibrate {
namespace {

namespace fs = std::filesystem;

// The working folder as an absolute path: created when missing, refused when it holds anything.
std::string prepare_working_folder(const std::string& folder) {
  const std::string step = kWorkingFolderStep;
  std::error_code ec;
  const fs::path path = fs::absolute(folder, ec);
  if (ec) throw StepFailed(step, "cannot resolve " + folder + ": " + ec.message());
  if (fs::exists(path, ec)) {
    if (!fs::is_directory(path, ec)) throw StepFailed(step, path.string() + " is not a folder");
    if (!fs::is_empty(path, ec) || ec) {
      throw StepFailed(step, path.string() + " is not empty; a run needs a fresh folder");
    }
  } else if (!fs::create_directories(path, ec) || ec) {
    throw StepFailed(step, "cannot create " + path.string() + ": " + ec.message());
  }
  return path.lexically_normal().string();
}

// The local date and time now, "YYYY-MM-DD hh:mm:ss".
std::string run_start_time() {
  const std::tm now = platform::local_time_now();
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &now);
  return text;
}

std::string shown(const std::string& reported) { return reported.empty() ? "(not reported)" : reported; }

// The instrument as the white balance reaches it: every reading shown on the live line as it
// comes, with how many so far.
class ReadingsShown : public Instrument {
 public:
  ReadingsShown(Instrument& instrument, LiveLine& live, std::string prefix)
      : instrument_(instrument), live_(live), prefix_(std::move(prefix)) {}

  std::vector<lutcore::Xyz> measure(const std::string& step, Display& display,
                                    const std::vector<lutcore::CodeTriple>& patches) override {
    std::vector<lutcore::Xyz> colours = instrument_.measure(step, display, patches);
    readings_ += colours.size();
    if (!colours.empty()) {
      const lutcore::Xyz& c = colours.back();
      const lutcore::Chromaticity ch = lutcore::chromaticity_of(c);
      live_.show(prefix_ + "reading " + std::to_string(readings_) + ": Y " + fixed(c.Y, 2) + " cd/m2 at x " +
                 fixed(ch.x, 4) + ", y " + fixed(ch.y, 4));
    }
    return colours;
  }

 private:
  Instrument& instrument_;
  LiveLine& live_;
  std::string prefix_;
  size_t readings_ = 0;
};

class Run {
 public:
  Run(const RunOptions& options, const Programs& programs, std::ostream& progress, ConsoleShape shape)
      : programs_(programs), progress_(progress), live_(progress, shape, platform::system_clock()) {
    record_.options = options;
    record_.started = run_start_time();
    record_.version = build_description();
    record_.folder = prepare_working_folder(options.folder);
    log_.emplace(file(kLogFile));
    if (!log_->is_open()) throw StepFailed(kWorkingFolderStep, "cannot write " + file(kLogFile));
    progress_ << "working folder: " << record_.folder << " (the report will be " << file(kReportFile) << ")"
              << std::endl;
    const std::string when = "run started " + record_.started + " by calibrate " + record_.version;
    progress_ << when << std::endl;
    log_->note(when);
    logged([&] {
      activity_.begin("start");
      back_ends_ = open_back_ends(options, programs_, *log_, record_.folder, &live_);
      display_.emplace(*back_ends_.display, activity_);
      instrument_.emplace(*back_ends_.instrument, activity_);
      activity_.keep_instrument_account(std::move(back_ends_.instrument_account));
      record_.display_description = back_ends_.display_description;
      record_.instrument_description = back_ends_.instrument_description;
    });
  }

  RunRecord take() {
    logged([&] { take_steps(); });
    return std::move(record_);
  }

 private:
  // Runs `body`; a step that fails is written to the log before the run stops, so that the log
  // the failure message points to holds it, and the live line is erased for the message.
  template <typename Body>
  void logged(Body&& body) {
    try {
      body();
    } catch (const StepFailed& failure) {
      live_.clear();
      log_->note("step failed: " + failure.step() + ": " + failure.detail());
      throw;
    } catch (const std::exception& failure) {
      live_.clear();
      log_->note(std::string("stopped: ") + failure.what());
      throw;
    }
  }

  void take_steps() {
    if (record_.device_road()) {
      say("display", "making " + record_.display_description +
                         " ready: power on, input " + std::to_string(record_.options.input) +
                         ", no white balance, full backlight");
    }
    display().prepare(kDisplayStep);
    record_.display_identity = display().identity();
    if (!record_.display_identity.model.empty() || !record_.display_identity.serial.empty()) {
      say("display", "model " + shown(record_.display_identity.model) + ", serial " +
                         shown(record_.display_identity.serial) + " (as the display reports them)");
    }
    if (record_.device_road()) say("instrument", record_.instrument_description);
    show_lut(kDisplayStep, "");  // the panel as it comes
    activity_.begin("target");
    write_target_request();
    generate_targets();
    activity_.begin("uncalibrated");
    record_.evaluations.push_back(evaluate(Evaluation::Stage::kUncalibrated, "uncalibrated",
                                           "MeasureJudgeColor_uncalibrated.csv"));
    activity_.begin("white balance");
    balance_white();
    if (every_evaluation()) {
      record_.evaluations.push_back(evaluate(Evaluation::Stage::kWhiteBalanced, "white balance",
                                             "MeasureJudgeColor_whitebalance.csv"));
    }
    record_.passes = take_passes();
    activity_.begin("judge");
    judge();
    activity_.finish();
    record_.activity = activity_.stages();
    record_.instrument_account_problem = activity_.instrument_account_problem();
  }

  std::string file(const std::string& name) const { return record_.folder + "/" + name; }
  // The back ends as the run reaches them: every call recorded in the activity log.
  Display& display() { return *display_; }
  Instrument& instrument() { return *instrument_; }

  // A driver step, its time counted as calculation.
  int calculate(const std::string& step, int mode, const std::vector<std::string>& args,
                const std::vector<int>& accepted = {0}) {
    return activity_.timed(&StageActivity::calculation_seconds, [&] {
      return run_driver_expecting(programs_, *log_, step, mode, record_.folder, args, accepted);
    });
  }

  // Progress on the console, and the same line in the log between the commands.
  void say(const std::string& stage, const std::string& text) {
    const std::string line = "[" + stage + "] " + text;
    live_.clear();
    progress_ << line << std::endl;
    log_->note(line);
  }

  void write_target_request() {
    say("target", "writing TargetInfomation.txt (" + record_.options.target.name + ", code " +
                      std::to_string(record_.options.target.space_code) + ")");
    write_file_or_fail("target request", file("TargetInfomation.txt"), target_info_text(record_.options));
  }

  void generate_targets() {
    say("target", "target generation (zentrup mode 1)");
    calculate("target generation", 1, {});
    read_or_fail("target generation", file("TargetEva.txt"), &record_.targets);
    if (gamma_differs_from_targets(record_.options, record_.targets)) {
      say("target", "note: the targets follow a tone curve of gamma " +
                        fixed(target_gamma(record_.targets), 2) +
                        ", not the " + fixed(record_.options.gamma, 2) +
                        " asked (kept in TargetInfomation.txt for the display's 1D tone stage)");
    }
    record_.has_tolerances =
        read_custom_tolerances(programs_.data_folder, &record_.tolerances, &record_.tolerance_problem);
  }

  void balance_white() {
    say("white balance",
        "balancing the grey ramp of Target3D.txt (the white-balance procedure through the display and the "
        "instrument)");
    ReadingsShown readings(instrument(), live_, "[white balance] ");
    const WhiteBalanceOutcome outcome = balance_on_devices("white balance", display(), readings, record_.folder);
    record_.white_balance = outcome.account;
    for (const std::string& line : record_.white_balance) say("white balance", line);
    record_.backlight = outcome.backlight;
  }

  // Measures the 69 evaluation colours through what the display shows, keeps a copy of the
  // measurement under `copy_name` and returns it with its differences.
  Evaluation evaluate(Evaluation::Stage stage, const std::string& label, const std::string& copy_name) {
    say(label, "measuring the 69 evaluation colours through " + shown_through());
    measure(label + ": measuring the evaluation colours", lutcore::judge_patches(), "MeasureJudgeColor.csv");
    const std::string measured = file("MeasureJudgeColor.csv");
    if (!platform::copy_file(measured, file(copy_name))) {
      throw StepFailed(label, "cannot copy MeasureJudgeColor.csv to " + copy_name);
    }
    Evaluation e{stage, label, copy_name, {}, {}};
    read_or_fail(label, file(copy_name), &e.measured);
    e.differences = colour_differences(e.measured, record_.targets);
    const Spread s = spread_without_black(e.differences.ab);
    say(label, "dE*ab mean " + fixed(s.mean, 2) + ", max " + fixed(s.max, 2));
    return e;
  }

  bool every_evaluation() const { return record_.options.evaluate == EvaluateAt::kEvery; }

  // The LUT passes: the initial one, then retries up to the number asked. From the second pass
  // on, the evaluation after a pass decides: a result already within what the instrument's noise
  // explains ends the passes, since a further one would only measure the display again. Returns
  // the passes taken.
  int take_passes() {
    const int most = 1 + record_.options.retries;
    for (int pass = 1;; ++pass) {
      lut_pass(pass);
      const bool may_end = pass >= kFirstPassThatMayEnd;
      if (pass == most || may_end || every_evaluation()) {
        record_.evaluations.push_back(evaluate(Evaluation::Stage::kPass, "pass " + std::to_string(pass),
                                               "MeasureJudgeColor_pass" + std::to_string(pass) + ".csv"));
      }
      if (pass == most) return pass;
      if (may_end && !worth_another_pass(record_.last())) {
        say("pass " + std::to_string(pass), "mean dE*ab within " + fixed(kNoiseExplainedMeanDeltaE, 2) +
                                                ": no further pass");
        return pass;
      }
    }
  }

  void lut_pass(int pass) {
    const std::string label = "pass " + std::to_string(pass);
    activity_.begin(label);
    const int count = pass - 1;
    say(label, "measuring the 125 test colours through " + shown_through());
    measure(label + ": measuring the test colours", lutcore::adjust_patches(), "MeasureAdjustColor.csv");
    say(label, "LUT generation (zentrup mode 2, count " + std::to_string(count) + ")");
    // Option switch 1: the LUTs are built from "Target3D.txt" and the option images written.
    calculate(label + ": LUT generation", 2, {"1", std::to_string(count)});
    show_lut(label, lut_file());
  }

  // Mode 3 judges "MeasureJudgeColor.csv", which still holds the last pass's measurement.
  void judge() {
    const std::string count = std::to_string(record_.passes);
    say("judge", "judgement (zentrup mode 3, count " + count + ")");
    const int code = calculate("judgement", 3, {count}, {0, -1});
    record_.verdict_pass = code == 0;
    record_.judge_file = "JudgeResult_count" + count + ".csv";
    std::string error;
    if (!read_judge_result(file(record_.judge_file), &record_.judge_delta_e, &error)) {
      throw StepFailed("judgement", error);
    }
    say("judge", std::string("verdict ") + (record_.verdict_pass ? "PASS" : "FAIL"));
  }

  // The LUT the display shows after a pass: LUT 1 of the pass, in the form it takes.
  std::string lut_file() {
    return display().lut_form() == LutForm::kImage ? "3DLUT01.bin" : "3DLUT01.csv";
  }

  // Shows the LUT file `name` of the working folder; empty: the identity.
  void show_lut(const std::string& step, const std::string& name) {
    display().show_lut(step, name.empty() ? name : file(name));
    lut_shown_ = name;
  }

  // What a measurement is taken through, for the progress lines.
  std::string shown_through() const {
    std::string text = lut_shown_.empty() ? std::string("the identity LUT") : lut_shown_;
    if (record_.backlight) {
      text += std::string(" and ") + kWhiteBalanceFile + " at backlight " +
              formats::format_backlight_level(*record_.backlight);
    }
    return text;
  }

  // Measures `patches` as the display shows them and writes them to the measurement file `name`.
  void measure(const std::string& step, const std::vector<lutcore::CodeTriple>& patches,
               const std::string& name) {
    const std::vector<lutcore::Xyz> colours = instrument().measure(step, display(), patches);
    write_file_or_fail(step, file(name), formats::format_xyz_lines(colours));
  }

  static void read_or_fail(const std::string& step, const std::string& path, EvalSet* set) {
    std::string error;
    if (!read_eval_set(path, set, &error)) throw StepFailed(step, error);
  }

  const Programs& programs_;
  std::ostream& progress_;
  LiveLine live_;
  RunRecord record_;
  std::optional<RunLog> log_;
  ActivityLog activity_{platform::system_clock()};
  BackEnds back_ends_;
  std::optional<RecordingDisplay> display_;
  std::optional<RecordingInstrument> instrument_;
  std::string lut_shown_;  // the LUT file the display shows; empty: the identity
};

}  // namespace

bool gamma_differs_from_targets(const RunOptions& options, const EvalSet& targets) {
  constexpr double kSlack = 0.005;  // a gamma that rounds to the one asked is the one asked
  return options.hdr == HdrCurve::kNone &&
         std::fabs(target_gamma(targets) - options.gamma) > kSlack;
}

bool worth_another_pass(const Evaluation& after_pass) {
  return spread_without_black(after_pass.differences.ab).mean > kNoiseExplainedMeanDeltaE;
}

std::optional<InstrumentTime> RunRecord::instrument_time() const {
  if (!instrument_account_problem.empty()) return std::nullopt;
  InstrumentTime total;
  for (const StageActivity& a : activity) {
    if (!a.instrument) return std::nullopt;
    total.readings += a.instrument->readings;
    total.seconds += a.instrument->seconds;
  }
  return total;
}

double RunRecord::upload_seconds() const {
  double total = 0.0;
  for (const StageActivity& a : activity) total += a.upload_seconds;
  return total;
}

const Evaluation* RunRecord::white_balanced() const {
  for (const Evaluation& e : evaluations) {
    if (e.stage == Evaluation::Stage::kWhiteBalanced) return &e;
  }
  return nullptr;
}

std::string display_name(const RunRecord& record) {
  if (record.options.display != DisplayKind::kComPort) return "unit " + std::to_string(record.options.unit);
  const DisplayIdentity& id = record.display_identity;
  if (id.model.empty() && id.serial.empty()) return "the display on " + record.options.port;
  return shown(id.model) + " serial " + shown(id.serial);
}

RunRecord run_calibration(const RunOptions& options, const Programs& programs, std::ostream& progress,
                          ConsoleShape shape) {
  return Run(options, programs, progress, shape).take();
}

}  // namespace calibrate
