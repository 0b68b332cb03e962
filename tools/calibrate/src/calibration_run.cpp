/*
 * Carries out one calibration run in a working folder and returns what it found as a RunRecord.
 * The programs it starts hand data on through files in that folder: a target request yields the
 * targets, the evaluation colours are measured uncalibrated and again after the white balance,
 * each pass then measures the test colours, builds a LUT and evaluates it, and a judgement closes
 * the run. The order is fixed, since steps rely on files or record fields left by earlier ones. A
 * step that fails throws StepFailed, which ends the run and leaves the folder's files in place.
 */
#include "calibration_run.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/file_copy.h"
#include "sim/backlight.h"
#include "target_info.h"
#include "text_format.h"

namespace calibrate {
namespace {

namespace fs = std::filesystem;

constexpr char kLut[] = "3DLUT01.csv";  // the LUT the display shows (LUT 1 of the pass)

// The working folder as an absolute path: created when missing, refused when it holds anything.
std::string prepare_working_folder(const std::string& folder) {
  // Failures here carry this step name, by which main tells that the run wrote nothing into the
  // folder and leaves out its hint to look there.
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
    // Missing parent folders are created along with the last one.
    throw StepFailed(step, "cannot create " + path.string() + ": " + ec.message());
  }
  // Removes "." and ".." from the text of the path: "./calibration" started from /work becomes
  // /work/./calibration above and /work/calibration here.
  return path.lexically_normal().string();
}

// Holds the state of one run. An object serves for a single take(), which moves the record out of
// it.
class Run {
 public:
  Run(const RunOptions& options, const Programs& programs, std::ostream& progress)
      : programs_(programs), progress_(progress) {
    // The folder must be settled before the log is opened, because file() builds its paths from
    // record_.folder.
    record_.options = options;
    record_.folder = prepare_working_folder(options.folder);
    log_.emplace(file(kLogFile));
    if (!log_->is_open()) throw StepFailed(kWorkingFolderStep, "cannot write " + file(kLogFile));
  }

  RunRecord take() {
    write_target_request();
    generate_targets();
    // No backlight level is recorded yet, so this measurement goes through neither a LUT nor the
    // white balance.
    record_.evaluations.push_back(evaluate(Evaluation::Stage::kUncalibrated, "uncalibrated", "",
                                           "MeasureJudgeColor_uncalibrated.csv"));
    balance_white();
    record_.evaluations.push_back(evaluate(Evaluation::Stage::kWhiteBalanced, "white balance", "",
                                           "MeasureJudgeColor_whitebalance.csv"));
    // The first LUT counts as a pass too: 2 retries give passes 1, 2 and 3. The loop has no early
    // end, so a good result in pass 1 does not spare the others.
    record_.passes = 1 + record_.options.retries;
    for (int pass = 1; pass <= record_.passes; ++pass) lut_pass(pass);
    judge();
    return std::move(record_);
  }

 private:
  std::string file(const std::string& name) const { return record_.folder + "/" + name; }

  // Progress on the console, and the same line in the log between the commands.
  void say(const std::string& stage, const std::string& text) {
    const std::string line = "[" + stage + "] " + text;
    // std::endl flushes, so the line is visible before a long command starts.
    progress_ << line << std::endl;
    log_->note(line);
  }

  void write_target_request() {
    say("target", "writing TargetInfomation.txt (" + record_.options.target.name + ", code " +
                      std::to_string(record_.options.target.space_code) + ")");
    std::string error;
    if (!platform::write_file_atomically(file("TargetInfomation.txt"),
                                         target_info_text(record_.options), &error)) {
      throw StepFailed("target request", error);
    }
  }

  void generate_targets() {
    say("target", "target generation (zentrup mode 1)");
    run_driver_expecting(programs_, *log_, "target generation", 1, record_.folder, {});
    // Kept in the record because every evaluation is compared with these targets.
    read_or_fail("target generation", file("TargetEva.txt"), &record_.targets);
    // A difference is only reported and the run goes on: with 2.40 asked and targets that follow
    // 2.20, the note names both values.
    if (gamma_differs_from_targets(record_.options, record_.targets)) {
      say("target", "note: the targets follow a tone curve of gamma " +
                        fixed(target_gamma(record_.targets), 2) +
                        ", not the " + fixed(record_.options.gamma, 2) +
                        " asked (kept in TargetInfomation.txt for the display's 1D tone stage)");
    }
    // Tolerances are optional. Without them the run continues, and the reason is kept for the pass
    // table.
    record_.has_tolerances =
        read_custom_tolerances(programs_.data_folder, &record_.tolerances, &record_.tolerance_problem);
  }

  void balance_white() {
    say("white balance", "balancing the grey ramp of Target3D.txt (vpanel balance)");
    record_.white_balance = run_balance(programs_, *log_, "white balance", record_.folder,
                                        record_.options.unit, next_noise_seed());
    for (const std::string& line : record_.white_balance) say("white balance", line);
    double level = 1.0;
    std::string error;
    if (!sim::read_backlight_file(file(kBacklightFile), &level, &error)) {
      throw StepFailed("white balance", error);
    }
    // Setting the level switches the later measurements over: measure() passes the white balance
    // file and the backlight as soon as this holds a value.
    record_.backlight = level;
  }

  // Measures the 69 evaluation colours through `lut` (empty: identity), keeps a copy of the
  // measurement under `copy_name` and returns it with its differences.
  Evaluation evaluate(Evaluation::Stage stage, const std::string& label, const std::string& lut,
                      const std::string& copy_name) {
    say(label, "measuring the 69 evaluation colours through " + shown_through(lut));
    measure(label + ": measuring the evaluation colours", MeasureKind::kJudge, lut);
    const std::string measured = file("MeasureJudgeColor.csv");
    // Every evaluation is measured into the same MeasureJudgeColor.csv, so the copy must be made
    // before the next one replaces it.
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

  // Pass 1 measures the test colours through the identity, later passes through the LUT that the
  // pass before left in the folder. The count passed to mode 2 starts at 0: pass 3 uses count 2
  // and keeps its evaluation in MeasureJudgeColor_pass3.csv.
  void lut_pass(int pass) {
    const std::string label = "pass " + std::to_string(pass);
    const int count = pass - 1;
    const std::string lut = pass == 1 ? "" : kLut;
    say(label, "measuring the 125 test colours through " + shown_through(lut));
    measure(label + ": measuring the test colours", MeasureKind::kAdjust, lut);
    say(label, "LUT generation (zentrup mode 2, count " + std::to_string(count) + ")");
    // Option switch 1: the LUTs are built from "Target3D.txt" and the option images written.
    run_driver_expecting(programs_, *log_, label + ": LUT generation", 2, record_.folder,
                         {"1", std::to_string(count)});
    record_.evaluations.push_back(evaluate(Evaluation::Stage::kPass, label, kLut,
                                           "MeasureJudgeColor_pass" + std::to_string(pass) + ".csv"));
  }

  // Mode 3 judges "MeasureJudgeColor.csv", which still holds the last pass's measurement.
  void judge() {
    // Unlike the LUT generation, the judgement takes the number of passes itself: after 3 passes
    // the last LUT had count 2, while this is 3 and the result is read from
    // JudgeResult_count3.csv.
    const std::string count = std::to_string(record_.passes);
    say("judge", "judgement (zentrup mode 3, count " + count + ")");
    // Both 0 and -1 are accepted, because a FAIL verdict is a result of the run and not a failed
    // step.
    const int code = run_driver_expecting(programs_, *log_, "judgement", 3, record_.folder, {count},
                                          {0, -1});
    record_.verdict_pass = code == 0;
    record_.judge_file = "JudgeResult_count" + count + ".csv";
    std::string error;
    if (!read_judge_result(file(record_.judge_file), &record_.judge_delta_e, &error)) {
      throw StepFailed("judgement", error);
    }
    say("judge", std::string("verdict ") + (record_.verdict_pass ? "PASS" : "FAIL"));
  }

  // What a measurement is taken through, for the progress lines.
  std::string shown_through(const std::string& lut) const {
    std::string text = lut.empty() ? std::string("the identity LUT") : lut;
    if (record_.backlight) {
      text += std::string(" and ") + kWhiteBalanceFile + " at backlight " +
              sim::format_backlight_level(*record_.backlight);
    }
    return text;
  }

  void measure(const std::string& step, MeasureKind kind, const std::string& lut) {
    MeasureRequest request;
    request.kind = kind;
    // An empty name has to stay empty, as file("") would give the folder's path with a slash
    // instead of meaning the identity.
    request.lut = lut.empty() ? "" : file(lut);
    request.white_balance = record_.backlight ? file(kWhiteBalanceFile) : "";
    request.backlight = record_.backlight;
    request.unit = record_.options.unit;
    request.noise_seed = next_noise_seed();
    run_measure(programs_, *log_, step, record_.folder, request);
  }

  // A seed of its own for every use of the instrument, so that repeated measurements of a
  // patch differ; none when the run has no noise.
  std::optional<uint64_t> next_noise_seed() {
    if (!record_.options.noise) return std::nullopt;
    // Seeds count up from 1 in order of use: the uncalibrated evaluation gets 1, the white balance
    // 2, the evaluation after it 3, and pass 1 takes 4 and 5. The same options therefore give the
    // same seeds in every run.
    return ++noise_seeds_used_;
  }

  static void read_or_fail(const std::string& step, const std::string& path, EvalSet* set) {
    std::string error;
    if (!read_eval_set(path, set, &error)) throw StepFailed(step, error);
  }

  // Both references belong to the caller and must outlive this object.
  const Programs& programs_;
  std::ostream& progress_;
  RunRecord record_;
  // Optional because the log's path is known only once the constructor has prepared the folder.
  std::optional<RunLog> log_;
  uint64_t noise_seeds_used_ = 0;
};

}  // namespace

// With an HDR curve the gamma is not in use, so no difference is reported. Otherwise targets at
// 2.204 against 2.20 asked differ by 0.004 and count as equal.
bool gamma_differs_from_targets(const RunOptions& options, const EvalSet& targets) {
  constexpr double kSlack = 0.005;  // a gamma that rounds to the one asked is the one asked
  return options.hdr == HdrCurve::kNone &&
         std::fabs(target_gamma(targets) - options.gamma) > kSlack;
}

// Returns null when the record has no such evaluation. The pointer refers into `evaluations` and
// is lost when that vector is changed or destroyed.
const Evaluation* RunRecord::white_balanced() const {
  for (const Evaluation& e : evaluations) {
    if (e.stage == Evaluation::Stage::kWhiteBalanced) return &e;
  }
  return nullptr;
}

RunRecord run_calibration(const RunOptions& options, const Programs& programs,
                          std::ostream& progress) {
  return Run(options, programs, progress).take();
}

}  // namespace calibrate
