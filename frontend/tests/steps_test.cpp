// Starting programs, reading the driver's result block and explaining its codes.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "run/child_process.h"
#include "run/result_codes.h"
#include "step_failure.h"
#include "run/steps.h"
#include "devices/transfer_program.h"
#include "testsupport/temp_dir.h"

namespace {

// The two pipelines run one after the other, so the child fills standard output before it writes
// any error text. A parent that drained standard error to its end first would wait for ever: the
// child blocks once the output pipe is full (64 KiB by default on Linux, against 200000 bytes
// here) and never gets to close the other stream.
TEST(ChildProcess, CollectsBothOutputsAndTheExitStatus) {
  // More than a pipe holds on each stream, so that reading only one of them would stall.
  const calibrate::ChildResult r = calibrate::run_child(
      "/bin/sh", {"-c", "head -c 200000 /dev/zero | tr '\\0' o; head -c 200000 /dev/zero | "
                        "tr '\\0' e >&2; exit 7"});
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.exit_status, 7);
  EXPECT_EQ(r.out, std::string(200000, 'o'));
  EXPECT_EQ(r.err, std::string(200000, 'e'));
}

TEST(ChildProcess, ReportsASignalAndAProgramThatCannotStart) {
  // The shell kills itself, so there is no exit status to report: exit_status is then -1 and
  // signal holds the cause, while started stays true because the program did run.
  const calibrate::ChildResult killed = calibrate::run_child("/bin/sh", {"-c", "kill -9 $$"});
  EXPECT_TRUE(killed.started);
  EXPECT_EQ(killed.exit_status, -1);
  EXPECT_EQ(killed.signal, SIGKILL);

  // A program that cannot start is reported in the result and not thrown; the reason takes the
  // place of the child's error text in err.
  const calibrate::ChildResult missing = calibrate::run_child("/nonexistent/zentrup", {});
  EXPECT_FALSE(missing.started);
  EXPECT_NE(missing.err.find("cannot start /nonexistent/zentrup"), std::string::npos) << missing.err;
}

TEST(ChildProcess, HandsTheProgressLinesToTheWatcherAndTellsTheChildOnlyWhenAsked) {
  struct Lines : calibrate::ChildWatcher {
    std::vector<std::string> lines;
    int ticks = 0;
    void line(const std::string& text) override { lines.push_back(text); }
    void tick() override { ++ticks; }
  } watcher;
  // The first member names the environment variable through which the child learns the number of
  // the descriptor to write its progress to. The script uses the variable once and a literal 3
  // once, so the test also fixes that number at 3.
  const calibrate::ChildProgress progress{"CALIBRATE_TEST_PROGRESS_FD", &watcher};
  // The second line arrives in two writes, "frame 2" and " of 2" with the newline, and ordinary
  // output comes between them. The watcher must get it as one line without its newline, and none
  // of the progress text may show up in r.out.
  const calibrate::ChildResult r = calibrate::run_child(
      "/bin/sh",
      {"-c", "printf 'frame 1 of 2\\nframe 2' >&$CALIBRATE_TEST_PROGRESS_FD; echo out; printf ' of 2\\n' >&3"},
      &progress);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out, "out\n");
  EXPECT_EQ(watcher.lines, (std::vector<std::string>{"frame 1 of 2", "frame 2 of 2"}));
  // How many ticks come depends on timing, so the test asks for at least one and no exact number.
  EXPECT_GT(watcher.ticks, 0);

  // The shell's ${NAME-unset} gives "unset" when the variable does not exist at all; one that was
  // set but empty would print an empty line and fail the check.
  const calibrate::ChildResult unasked =
      calibrate::run_child("/bin/sh", {"-c", "echo ${CALIBRATE_TEST_PROGRESS_FD-unset}"});
  EXPECT_EQ(unasked.out, "unset\n");
}

TEST(ResultBlock, TheCodeIsTheLineAfterResultCode) {
  const struct {
    const char* out;
    std::optional<int> code;
  } cases[] = {
      {"\nResultCode\n0\n", 0},
      {"progress 12\n-20011\nResultCode\n-20011\n", -20011},  // numbers before it are progress text
      {"ResultCode\r\n-1\r\n", -1},
      {"ResultCode\n-182\nResultCode\n-9998\n", -9998},      // the last block counts
      {"no block at all\n", std::nullopt},
      {"\nResultCode\n", std::nullopt},                      // nothing after it
      {"\nResultCode\n12abc\n", std::nullopt},
      {"\nResultCode\n99999999999\n", std::nullopt},
  };
  // The line after the marker must be a whole int: "12abc" has text after its digits and
  // 99999999999 does not fit in 32 bits, so both give no code instead of 12 or a wrapped number. A
  // CR before the newline is tolerated.
  for (const auto& c : cases) EXPECT_EQ(calibrate::parse_result_code(c.out), c.code) << c.out;
}

TEST(TransferResult, TheFirstLineIsTheResult) {
  const struct {
    const char* out;
    std::optional<int> code;
  } cases[] = {
      {"0\n", 0}, {"24\n", 24}, {"-1\n", -1}, {"9", 9}, {"27\nmore\n", 27},
      {"", std::nullopt}, {"\n0\n", std::nullopt}, {"0 \n", std::nullopt}, {"x\n", std::nullopt},
      {"99999999999\n", std::nullopt},
  };
  // Here there is no marker to look for, so the first line has to be the number and nothing else.
  // "0 " with a trailing space and an empty first line give no result, while "9" without a newline
  // does; "27" counts although more text follows it.
  for (const auto& c : cases) EXPECT_EQ(calibrate::parse_transfer_result(c.out), c.code) << c.out;
  // Whether the display may still be in binary mode after a transfer.
  EXPECT_FALSE(calibrate::may_remain_in_binary_mode(0));
  EXPECT_FALSE(calibrate::may_remain_in_binary_mode(-1));  // FIRM0000 never sent
  EXPECT_TRUE(calibrate::may_remain_in_binary_mode(9));    // refused, or its OK spoilt
  EXPECT_TRUE(calibrate::may_remain_in_binary_mode(21));   // entered, the binary port never opened
  EXPECT_TRUE(calibrate::may_remain_in_binary_mode(24));
  EXPECT_TRUE(calibrate::may_remain_in_binary_mode(27));
  EXPECT_NE(calibrate::transfer_code_meaning(9).find("did not take FIRM0000: the display answered with an error"),
            std::string::npos);
}

// A code has a meaning only together with its mode: -20011 names a file in mode 2 but is unknown
// in mode 3. The table holds a telling part of each text, looked up with find, so the wording
// around it can change without touching the test.
TEST(ResultCodes, EveryCodeOfTheRunHasAMeaning) {
  const struct {
    int mode, code;
    const char* meaning;
  } cases[] = {
      {1, -10001, "\"TargetInfomation.txt\" cannot be read"},
      {1, -182, "not arranged around the white point"},
      {1, -105, "entry check: gamma outside 1.00..3.00"},
      {1, -116, "entry check: colour-space code not valid"},
      {1, -164, "target table of standard space 4"},
      {2, -20011, "\"MeasureAdjustColor.csv\" cannot be read"},
      {2, -206, "HLG gamma above 3.00"},
      {2, -231, "an array the operation needs is missing"},
      {2, -244, "generator: the Base3D file cannot be opened"},
      {2, -246, "working-memory failure"},
      {2, -291, "\"calib.ini\" cannot be read"},
      {3, -1, "outside its tolerance"},
      {3, -342, "tolerance or evaluation file"},
      {3, -30001, "\"MeasureJudgeColor.csv\" cannot be read"},
      {3, -20011, "does not know"},  // a mode 2 code is no mode 3 code
      {2, -9997, "out of memory"},
      {2, 5, "unexpected positive code"},
  };
  for (const auto& c : cases) {
    const std::string text = calibrate::describe_driver_code(c.mode, c.code);
    EXPECT_NE(text.find(c.meaning), std::string::npos) << c.mode << " " << c.code << ": " << text;
  }
}

}  // namespace

namespace {

// Stand-ins for the driver and vpanel: shell scripts that print what the real ones would.
class FakePrograms : public testing::Test {
 protected:
  // The scripts get fixed names in the test's one folder, so a second call replaces those of the
  // first. A Programs value returned earlier then runs the new scripts too, since it holds just
  // their paths; finish with one before making the next.
  calibrate::Programs programs(const std::string& zentrup_script, const std::string& vpanel_script) {
    calibrate::Programs p;
    p.zentrup = script("zentrup", zentrup_script);
    p.vpanel = script("vpanel", vpanel_script);
    p.data_folder = dir_.path() + "/dat/";
    return p;
  }
  std::string script(const std::string& name, const std::string& body) {
    const std::string path = dir_.write(name, "#!/bin/sh\n" + body + "\n");
    // The script is started by its path as a program, so it needs the execute permission, and its
    // first line must be the one that names the shell.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
  }
  // Must stay declared before log_, whose initializer takes its path from this folder; members are
  // built in order of declaration.
  testsupport::TempDir dir_;
  calibrate::RunLog log_{dir_.file("calibrate.log")};
};

using calibrate_test::failure_of;

TEST_F(FakePrograms, DriverCodesAreCheckedAndExplained) {
  const calibrate::Programs p = programs("echo 'progress 3'; printf '\\nResultCode\\n-20011\\n'", "");
  // run_driver hands back the code the driver printed, even a failing one. run_driver_expecting
  // adds the check: -20011 is thrown as StepFailed when no list of accepted codes is given, and
  // returned when the list contains it, as in the call with {0, -20011}.
  EXPECT_EQ(calibrate::run_driver(p, log_, "pass 2", 2, "/f", {"1", "1"}), -20011);
  EXPECT_EQ(failure_of([&] { calibrate::run_driver_expecting(p, log_, "pass 2", 2, "/f", {"1", "1"}); }),
            "pass 2: zentrup mode 2 result code -20011: \"MeasureAdjustColor.csv\" cannot be read");
  EXPECT_EQ(calibrate::run_driver_expecting(p, log_, "judge", 3, "/f", {"2"}, {0, -20011}), -20011);

  // Exit status 0 does not count as success when the result block is absent. The failure then
  // carries the exit status and what the program wrote to standard error, the one clue left to the
  // cause.
  const calibrate::Programs silent = programs("echo 'out of memory' >&2; exit 0", "");
  EXPECT_EQ(failure_of([&] { calibrate::run_driver(silent, log_, "targets", 1, "/f", {}); }),
            "targets: zentrup printed no result code (exit status 0): out of memory");
  // The log holds every command with what it printed.
  const std::string log = testsupport::read_file(dir_.file("calibrate.log"));
  EXPECT_NE(log.find("$ zentrup 2 /f 1 1\nprogress 3\n"), std::string::npos) << log;
  EXPECT_NE(log.find("[standard error]\nout of memory\n[exit status 0]"), std::string::npos) << log;
}

TEST_F(FakePrograms, VpanelFailuresCarryItsMessage) {
  // The script echoes its arguments to standard output, which goes to the log, so the command line
  // that run_measure built can be checked there. Its error line and exit status 4 make up the
  // failure's message.
  const calibrate::Programs p =
      programs("", "echo \"vpanel: $*\"; echo 'vpanel: no folder /x' >&2; exit 4");
  calibrate::MeasureRequest request;
  request.patches = "/f/VpanelPatches.csv";
  request.out_name = "VpanelColours.csv";
  request.lut = "/f/3DLUT01.csv";
  request.white_balance = "/f/PanelWB.csv";
  request.backlight = 0.1765;
  request.unit = 7;
  request.noise_seed = 3;
  EXPECT_EQ(failure_of([&] { calibrate::run_measure(p, log_, "pass 1", "/f", request); }),
            "pass 1: vpanel exit status 4 (its output file cannot be written): vpanel: no folder /x");
  const std::string log = testsupport::read_file(dir_.file("calibrate.log"));
  // Each option follows from a field of the request set above, and the order is part of the check.
  // The backlight has to keep its four decimals: 0.1765 rounded to two would measure at another
  // level.
  EXPECT_NE(log.find("vpanel: measure --folder /f --patches /f/VpanelPatches.csv --out VpanelColours.csv "
                     "--lut /f/3DLUT01.csv --wb /f/PanelWB.csv --backlight 0.1765 --unit 7 --noise-seed 3\n"),
            std::string::npos)
      << log;
}

}  // namespace
