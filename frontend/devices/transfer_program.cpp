/*
 * Runs drisklet for one transfer and reads the result from its output. A printed code is returned
 * even when it reports a failure, so the caller has to check it; StepFailed is kept for runs that
 * give no code. The other functions put a code into words and tell whether the display may still
 * be in binary mode.
 */
#include "devices/transfer_program.h"

#include "devices/display_control.h"

namespace calibrate {
namespace {

constexpr int kDone = 0, kNoLibraryPort = -1, kNoBinaryPort = 21, kLeaveFailed = 27;

}  // namespace

int run_transfer(const Programs& programs, RunLog& log, const std::string& step, const Transfer& t,
                 ChildWatcher* watcher) {
  const std::vector<std::string> args{"BIN", std::to_string(t.port), t.file, std::to_string(t.type),
                                      std::to_string(t.selector)};
  const ChildProgress progress{kTransferProgressVariable, watcher};
  const ChildResult r = run_child(programs.drisklet, args, watcher != nullptr ? &progress : nullptr);
  log.record(command_text("drisklet", args), r);
  // The checks go from the earliest cause to the latest, so that a program that never started is
  // not reported as one that printed nothing.
  if (!r.started) throw StepFailed(step, r.err);
  if (r.signal != 0) throw StepFailed(step, "drisklet ended by signal " + std::to_string(r.signal));
  const std::optional<int> code = parse_transfer_result(r.out);
  if (!code) throw StepFailed(step, "drisklet printed no result (\"" + r.out.substr(0, 80) + "\")");
  return *code;
}

std::optional<int> parse_transfer_result(const std::string& out) {
  const std::string line = out.substr(0, out.find('\n'));
  // Eleven characters are the longest a 32-bit number needs, as in -2147483648.
  if (line.size() > 11) return std::nullopt;
  return parse_code_line(line);
}

std::string transfer_code_meaning(int code) {
  switch (code) {
    case kDone: return "done, and the display left binary mode";
    case kNoLibraryPort: return "the port cannot be opened through the display-control library";
    case kNoBinaryPort: return "the port cannot be opened for the binary protocol";
    case 22: return "the output file cannot be created";
    case 23: return "the get failed or brought no data";
    case 24: return "the set failed";
    case 25: return "the input file cannot be opened";
    case 26: return "the transfer type is unknown";
    case kLeaveFailed: return "done, but leaving binary mode or closing the port failed";
    default:
      return "the display did not take FIRM0000: " + display_control_code_meaning(code);
  }
}

// With kNoLibraryPort the port was never opened, so nothing reached the display. A code such as 27
// gives true, although the data went through.
bool may_remain_in_binary_mode(int code) { return code != kDone && code != kNoLibraryPort; }

}  // namespace calibrate
