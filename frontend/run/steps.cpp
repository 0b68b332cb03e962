/*
 * Starts the driver and the virtual panel as child processes and turns what comes back into a
 * result code or a StepFailed. run_driver and run_vpanel follow the same path: run the child,
 * write the outcome to the log, then judge it, so that a failed run is logged before the exception
 * leaves. The driver is judged by the code in its output, vpanel by its exit status.
 * run_driver_expecting and run_measure sit on top of them and add the accepted codes and the
 * measurement's command line.
 */
#include "run/steps.h"

#include <cstdint>
#include <filesystem>
#include <sstream>

#include "platform/module_path.h"
#include "platform/number_text.h"
#include "run/result_codes.h"
#include "formats/backlight.h"

namespace calibrate {
namespace {

// Trailing line ends are cut first, so "a\nb\r\n" gives "b" and not an empty line. Text with no
// line end left in it is returned whole.
std::string last_line(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  const size_t start = text.find_last_of('\n');
  return start == std::string::npos ? text : text.substr(start + 1);
}

// Why a child that was started did not end normally, or "" when it did.
std::string abnormal_end(const ChildResult& r) {
  // The order matters: the exit status is looked at only for a child that started and was not
  // ended by a signal. For one that never started, err is taken as the reason.
  if (!r.started) return r.err;
  if (r.signal != 0) return "ended by signal " + std::to_string(r.signal);
  if (r.exit_status < 0) return "did not exit normally";
  return {};
}

const char* vpanel_status_meaning(int status) {
  switch (status) {
    case 2: return "bad command line";
    case 3: return "an input file (LUT, white-balance table, Target3D.txt) cannot be read or is malformed";
    case 4: return "its output file cannot be written";
    default: return "unexpected exit status";
  }
}

}  // namespace

std::string command_text(const std::string& program, const std::vector<std::string>& args) {
  std::string text = program;
  // Joined without quoting, so an argument with a space in it looks like two: the text is for
  // reading, not for a shell.
  for (const std::string& a : args) text += " " + a;
  return text;
}

// Appends, so entries already in the file stay. A file that cannot be opened throws nothing here;
// is_open tells the caller.
RunLog::RunLog(const std::string& path) : out_(path, std::ios::app) {}

void RunLog::record(const std::string& command, const ChildResult& result) {
  out_ << "$ " << command << "\n" << result.out;
  if (!result.err.empty()) out_ << "[standard error]\n" << result.err;
  if (!result.started) {
    out_ << "[not started]\n";
  } else if (result.signal != 0) {
    out_ << "[ended by signal " << result.signal << "]\n";
  } else {
    out_ << "[exit status " << result.exit_status << "]\n";
  }
  // Flushed after each entry, so the log reaches up to the last finished command even if the run
  // dies later.
  out_.flush();
}

void RunLog::note(const std::string& text) {
  out_ << "# " << text << "\n";
  out_.flush();
}

Programs programs_beside_this_program() {
  const std::string dir = platform::executable_dir();
  Programs p;
  p.zentrup = dir + "zentrup";
  p.vpanel = dir + "vpanel";
  p.dispsim = dir + "dispsim";
  p.drisklet = dir + "drisklet";
  p.patch_window = dir + "patch_window";
  p.data_folder = dir + "dat/";
  // With the program in /x/bin/, "/x/bin/../lib/" becomes "/x/lib/". The joins add no separator of
  // their own, so dir has to end in '/'.
  const std::string lib = std::filesystem::path(dir + "../lib/").lexically_normal().string();
  // By their run-time names (the SONAME), as a front end loads them: the interface of version 1.
  p.sensor_adapter = lib + "libsiltova.so.1";
  p.display_control = lib + "libpavicom.so.1";
  return p;
}

std::optional<int> parse_code_line(const std::string& line) {
  // The limits keep the value within an int, so the cast below loses nothing.
  const std::optional<int64_t> v = platform::read_integer(line, INT32_MIN, INT32_MAX);
  if (!v) return std::nullopt;
  return static_cast<int>(*v);
}

std::optional<int> parse_result_code(const std::string& out) {
  std::istringstream lines(out);
  std::string line;
  bool next_is_code = false;
  std::optional<int> code;
  // A line "ResultCode" followed by a line "-182" gives -182. With several such blocks the last
  // one counts, and a line after the heading that is not a plain number makes the whole output
  // count as holding no code.
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (next_is_code) {
      code = parse_code_line(line);
      if (!code) return std::nullopt;
      next_is_code = false;
    } else if (line == "ResultCode") {
      next_is_code = true;
      code.reset();
    }
  }
  // Output that stops right after a heading gives nothing, even when an earlier block held a code.
  return next_is_code ? std::nullopt : code;
}

int run_driver(const Programs& programs, RunLog& log, const std::string& step, int mode,
               const std::string& folder, const std::vector<std::string>& args) {
  std::vector<std::string> all{std::to_string(mode), folder};
  all.insert(all.end(), args.begin(), args.end());
  const ChildResult r = run_child(programs.zentrup, all);
  log.record(command_text("zentrup", all), r);
  const std::string abnormal = abnormal_end(r);
  if (!abnormal.empty()) throw StepFailed(step, "zentrup " + abnormal);
  const std::optional<int> code = parse_result_code(r.out);
  // A nonzero exit status is no failure by itself: when a code was printed, the caller gets the
  // code and the status is kept only in the log.
  if (!code) {
    throw StepFailed(step, "zentrup printed no result code (exit status " +
                               std::to_string(r.exit_status) + ")" +
                               (r.err.empty() ? "" : ": " + last_line(r.err)));
  }
  return *code;
}

int run_driver_expecting(const Programs& programs, RunLog& log, const std::string& step, int mode,
                         const std::string& folder, const std::vector<std::string>& args,
                         const std::vector<int>& accepted) {
  const int code = run_driver(programs, log, step, mode, folder, args);
  // A mode 3 caller can list -1 beside 0, since that code marks a finished judgement with a colour
  // out of tolerance and not a broken step.
  for (const int ok : accepted) {
    if (code == ok) return code;
  }
  throw StepFailed(step, "zentrup mode " + std::to_string(mode) + " result code " +
                             std::to_string(code) + ": " + describe_driver_code(mode, code));
}

namespace {

// Runs vpanel with `args`; anything but exit status 0 fails the step with vpanel's own message.
ChildResult run_vpanel(const Programs& programs, RunLog& log, const std::string& step,
                       const std::vector<std::string>& args) {
  ChildResult r = run_child(programs.vpanel, args);
  log.record(command_text("vpanel", args), r);
  const std::string abnormal = abnormal_end(r);
  if (!abnormal.empty()) throw StepFailed(step, "vpanel " + abnormal);
  if (r.exit_status != 0) {
    throw StepFailed(step, "vpanel exit status " + std::to_string(r.exit_status) + " (" +
                               vpanel_status_meaning(r.exit_status) + ")" +
                               (r.err.empty() ? "" : ": " + last_line(r.err)));
  }
  return r;
}

void add_unit_and_noise(std::vector<std::string>* args, uint32_t unit,
                        std::optional<uint64_t> noise_seed) {
  args->insert(args->end(), {"--unit", std::to_string(unit)});
  // Seed 0 is still passed on; only an absent seed means no noise.
  if (noise_seed) args->insert(args->end(), {"--noise-seed", std::to_string(*noise_seed)});
}

}  // namespace

void run_measure(const Programs& programs, RunLog& log, const std::string& step,
                 const std::string& folder, const MeasureRequest& request) {
  std::vector<std::string> args{"measure", "--folder", folder, "--patches", request.patches,
                                "--out", request.out_name};
  // Settings that were not given are left out rather than passed empty. The backlight test asks
  // whether a level is present, so a level of 0.0 would still be passed.
  if (!request.lut.empty()) args.insert(args.end(), {"--lut", request.lut});
  if (!request.white_balance.empty()) args.insert(args.end(), {"--wb", request.white_balance});
  if (request.backlight) {
    args.insert(args.end(), {"--backlight", formats::format_backlight_level(*request.backlight)});
  }
  add_unit_and_noise(&args, request.unit, request.noise_seed);
  run_vpanel(programs, log, step, args);
}

}  // namespace calibrate
