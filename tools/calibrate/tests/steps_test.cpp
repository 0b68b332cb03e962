// Starting programs, reading the driver's result block and explaining its codes.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "child_process.h"
#include "result_codes.h"
#include "steps.h"

namespace {

// Each stream carries 200000 bytes, and the exit status 7 differs from both success and the usual
// failure value 1, so a status made up by the caller would show.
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

// The shell kills itself, since $$ is its own process id. Death by a signal still counts as
// started, with -1 in place of an exit status and the signal's number beside it; a program that
// cannot start reports its reason in err.
TEST(ChildProcess, ReportsASignalAndAProgramThatCannotStart) {
  const calibrate::ChildResult killed = calibrate::run_child("/bin/sh", {"-c", "kill -9 $$"});
  EXPECT_TRUE(killed.started);
  EXPECT_EQ(killed.exit_status, -1);
  EXPECT_EQ(killed.signal, SIGKILL);

  const calibrate::ChildResult missing = calibrate::run_child("/nonexistent/zentrup", {});
  EXPECT_FALSE(missing.started);
  EXPECT_NE(missing.err.find("cannot start /nonexistent/zentrup"), std::string::npos) << missing.err;
}

// An empty optional means no usable code, which differs from code 0. The number must fill its
// line, so 12abc gives nothing, and it must fit an int, so 99999999999 gives nothing either; a
// carriage return at the line's end is accepted.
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
  for (const auto& c : cases) EXPECT_EQ(calibrate::parse_result_code(c.out), c.code) << c.out;
}

// A meaning depends on the mode as well as the code: -20011 names a file in mode 2 but is unknown
// in mode 3.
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
    // Only a fragment is looked for, so the wording around it may change without touching the
    // table.
    const std::string text = calibrate::describe_driver_code(c.mode, c.code);
    EXPECT_NE(text.find(c.meaning), std::string::npos) << c.mode << " " << c.code << ": " << text;
  }
}

}  // namespace
