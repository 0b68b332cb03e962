// The files a whole calibration run leaves in its working folder, fixed to the byte: the
// direct road and the device road on units 1 and 3, as real processes, compared by SHA-256
// with output_identity_digests.txt. Moving code between the libraries must leave them as
// they are. The report and the log are compared with what differs from run to run masked: the
// folder's path, the start time and build of the run, the pseudo-terminal, the simulator's
// process id and the durations.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "testsupport/digest_listing.h"
#include "testsupport/run_process.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::TempDir;

const std::string kFixture = PVS_SOURCE_DIR "/tools/calibrate/tests/output_identity_digests.txt";

struct RunCase {
  const char* label;
  std::vector<std::string> options;
  bool device_road;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// `text` with the digits after each `prefix` replaced by `mark`.
std::string mask_number_after(const std::string& text, const std::string& prefix, const std::string& mark) {
  std::string out;
  size_t from = 0;
  for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, from)) {
    size_t end = at + prefix.size();
    while (end < text.size() && is_digit(text[end])) ++end;
    out.append(text, from, at + prefix.size() - from);
    out += end > at + prefix.size() ? mark : "";
    from = end;
  }
  return out + text.substr(from);
}

// `text` with every duration "<digits>.<digits> s" written as "<seconds> s".
std::string mask_seconds(const std::string& text) {
  std::string out;
  size_t from = 0;
  for (size_t at = text.find(" s"); at != std::string::npos; at = text.find(" s", at + 2)) {
    size_t start = at;
    while (start > from && is_digit(text[start - 1])) --start;
    if (start == at || start == from || text[start - 1] != '.') continue;
    --start;
    while (start > from && is_digit(text[start - 1])) --start;
    if (!is_digit(text[start])) continue;
    out.append(text, from, start - from);
    out += "<seconds>";
    from = at;
  }
  return out + text.substr(from);
}

// The folder written as "<folder>", then what a run cannot repeat.
std::string masked(const std::string& text, const std::string& folder) {
  std::string out = testsupport::replace_all(text, folder, "<folder>");
  out = mask_number_after(out, "/dev/pts/", "<pty>");
  out = mask_number_after(out, "(process ", "<id>");
  return mask_seconds(out);
}

// Every file of the working folder; on the device road also the images sent and read back and
// the display's state (the logs of the display-control library carry time stamps).
std::string digests_of_run(const RunCase& run, const std::string& folder, const std::string& console) {
  testsupport::DigestListing digests;
  EXPECT_TRUE(testsupport::stand_in_calibrate_run_stamp(digests, console)) << console;
  const std::string label = run.label;
  for (const std::string& name : testsupport::list_dir(folder)) {
    const std::string bytes = testsupport::read_file(folder + "/" + name);
    const bool varies = name == "calibrate.log" || name == "CalibrationReport.html";
    if (name != "devices") digests.add(label, name, varies ? masked(bytes, folder) : bytes, folder);
  }
  if (run.device_road) {
    digests.add_folder(label, folder, "devices");
    digests.add_folder(label, folder, "devices/state");
  }
  return digests.text();
}

void PrintTo(const RunCase& run, std::ostream* out) { *out << run.label; }

std::string run_name(const testing::TestParamInfo<RunCase>& run) { return run.param.label; }

class OutputIdentity : public testing::TestWithParam<RunCase> {};

TEST_P(OutputIdentity, WorkingFolderKeepsEveryByte) {
  const RunCase& run = GetParam();
#ifdef PVS_SANITIZER_BUILD
  // The device road's transfer pauses make each run about a minute; its bytes are those of the
  // normal build, and the sanitizer build runs it already in the device-run tests.
  if (run.device_road) GTEST_SKIP() << "device road: normal build only";
#endif
  TempDir dir;
  const std::string folder = dir.file("run");
  std::vector<std::string> args = run.options;
  args.insert(args.end(), {"--folder", folder});
  const testsupport::ProcessResult r = testsupport::run_process(PVS_BIN_DIR "/calibrate", args);
  ASSERT_EQ(r.exit_status, 0) << r.err << r.out;
  const std::string diff = testsupport::digest_differences(
      digests_of_run(run, folder, r.out), testsupport::fixture_lines(kFixture, std::string(run.label) + " "));
  EXPECT_TRUE(diff.empty()) << diff;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, OutputIdentity,
    testing::Values(RunCase{"direct_unit1", {"--display", "vpanel", "--unit", "1"}, false},
                    RunCase{"direct_unit3", {"--display", "vpanel", "--unit", "3"}, false},
                    RunCase{"devices_unit1", {"--unit", "1"}, true},
                    RunCase{"devices_unit3", {"--unit", "3"}, true}),
    run_name);

}  // namespace
