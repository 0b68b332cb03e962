/*
 * Checks the validation that runs before an operation touches the caller's record. A table of
 * small changes to a complete record fixes which code entry_check returns and which fault wins
 * when there are several. Further tests cover the exception barrier around the operations and show
 * that the exported functions reject bad or null records with the codes of their own operation.
 */
#include <gtest/gtest.h>

#include <functional>

#include "data_folder.h"
#include "entry_check.h"
#include "entry_points.h"
#include "record_fixture.h"
#include "vornade/vornade.h"

namespace {

using vornade::entry_check;
using vornade::Operation;
using vornade_test::FullRecord;

// One change to a complete record and the code it must give. A case with two faults tests
// precedence, not just detection.
struct CheckCase {
  const char* what;
  // Picks the rules that apply and the hundreds digit of the code: the same bad space code gives
  // -116 for operation 1 and -516 for operation 5.
  Operation op;
  std::function<void(CM_Params&)> change;
  int expected;
};

// Code 20 makes the check look at the colour fields. With standard code 5, a gamma of 99 and a
// primary of 5000 pass unnoticed.
void custom(CM_Params& p) { p.space_code = 20; }

// Failures normally don't end the check: a later failing test overwrites the earlier code, so
// gamma 50 (-105) with a null target3d ends as -132. Some tests do return at once, and their code
// stands whatever else is wrong: a bad space code, a null eval_target in LUT generation (-239) or
// a null delta_e in evaluation (-333). When adding a case with two faults, work out the order of
// the tests first.
const CheckCase kCases[] = {
    {"complete record, op 1", vornade::kGenTarget, [](CM_Params&) {}, 0},
    {"complete record, op 2", vornade::kGenL3D, [](CM_Params&) {}, 0},
    {"complete record, op 3", vornade::kEvaluate, [](CM_Params&) {}, 0},
    {"complete record, op 5", vornade::kCubeConvert, [](CM_Params&) {}, 0},
    {"code 9", vornade::kGenTarget, [](CM_Params& p) { p.space_code = 9; }, -116},
    {"code 19", vornade::kGenL3D, [](CM_Params& p) { p.space_code = 19; }, -216},
    {"code 27", vornade::kEvaluate, [](CM_Params& p) { p.space_code = 27; }, -316},
    {"code 39", vornade::kCubeConvert, [](CM_Params& p) { p.space_code = 39; }, -516},
    {"code 10", vornade::kGenTarget, [](CM_Params& p) { p.space_code = 10; }, -116},
    {"code 38 is valid", vornade::kGenTarget, [](CM_Params& p) { p.space_code = 38; }, 0},
    {"bad code wins over no folder", vornade::kGenTarget,
     [](CM_Params& p) { p.space_code = 24, p.data_folder = nullptr; }, -116},
    {"no data folder", vornade::kEvaluate, [](CM_Params& p) { p.data_folder = nullptr; }, -322},
    {"gamma 99, custom code", vornade::kGenTarget,
     [](CM_Params& p) { custom(p), p.gamma_x100 = 99; }, -105},
    {"gamma 99, standard code", vornade::kGenTarget,
     [](CM_Params& p) { p.space_code = 5, p.gamma_x100 = 99, p.prim_x[0] = 5000; }, 0},
    {"HLG gamma 400 in target generation", vornade::kGenTarget,
     [](CM_Params& p) { custom(p), p.hdr_curve = 2, p.hlg_gamma_x100 = 400; }, 0},
    {"HLG gamma 400 in LUT generation", vornade::kGenL3D,
     [](CM_Params& p) { custom(p), p.hdr_curve = 2, p.hlg_gamma_x100 = 400; }, -206},
    {"hdr curve 3", vornade::kGenTarget,
     [](CM_Params& p) { custom(p), p.hdr_curve = 3; }, -111},
    {"primary x and y out of range: y is tested later", vornade::kGenTarget,
     [](CM_Params& p) { custom(p), p.prim_x[1] = 4096, p.prim_y[3] = 4096; }, -102},
    {"luminance 2001", vornade::kCubeConvert,
     [](CM_Params& p) { custom(p), p.target_luminance = 2001; }, -503},
    {"PQ clip luminance 2001", vornade::kGenTarget,
     [](CM_Params& p) { custom(p), p.hdr_curve = 1, p.clip_luminance = 2001; }, -104},
    {"no target table after a field failure", vornade::kGenTarget,
     [](CM_Params& p) { custom(p), p.gamma_x100 = 50, p.target3d = nullptr; }, -132},
    {"no evaluation set stops at once", vornade::kGenL3D,
     [](CM_Params& p) { p.target3d = nullptr, p.eval_target = nullptr; }, -239},
    {"pass flag 5", vornade::kGenL3D, [](CM_Params& p) { p.pass_flag = 5; }, -218},
    {"retry pass without re-measurement", vornade::kGenL3D,
     [](CM_Params& p) { p.pass_flag = 0, p.meas_current = nullptr; }, -231},
    {"no initial measurement", vornade::kGenL3D, [](CM_Params& p) { p.meas_initial = nullptr; },
     -238},
    {"no initial measurement, reference conversion", vornade::kGenL3D,
     [](CM_Params& p) { p.space_code = 18, p.meas_initial = nullptr; }, 0},
    {"later failing test replaces an earlier one", vornade::kGenL3D,
     [](CM_Params& p) { p.cur_lut[0] = nullptr, p.opt_spare[0] = nullptr; }, -237},
    {"no LUT image", vornade::kGenL3D, [](CM_Params& p) { p.lut_image[0] = nullptr; }, -223},
    {"no option image wins over all else", vornade::kGenL3D,
     [](CM_Params& p) { p.pass_flag = 7, p.out_lut[0] = nullptr, p.opt_image[0] = nullptr; },
     -224},
    {"no option image, cube conversion", vornade::kCubeConvert,
     [](CM_Params& p) { p.lut1d = nullptr, p.opt_image[0] = nullptr; }, -524},
    {"no 3D cube path", vornade::kCubeConvert, [](CM_Params& p) { p.cube_path_3d = nullptr; },
     -521},
    {"no 1D LUT", vornade::kCubeConvert, [](CM_Params& p) { p.lut1d = nullptr; }, -535},
    {"evaluation: no measurement", vornade::kEvaluate,
     [](CM_Params& p) { p.meas_current = nullptr; }, -338},
    {"evaluation: no judge bytes after no targets", vornade::kEvaluate,
     [](CM_Params& p) { p.eval_target = nullptr, p.judge_ok = nullptr; }, -331},
    {"evaluation: no differences stops", vornade::kEvaluate,
     [](CM_Params& p) { p.judge_ok = nullptr, p.delta_e = nullptr; }, -333},
    {"evaluation ignores LUT arrays", vornade::kEvaluate,
     [](CM_Params& p) { p.target3d = nullptr, p.opt_image[0] = nullptr; }, 0},
};

TEST(EntryCheck, CodesAndPrecedence) {
  for (const auto& c : kCases) {
    // A new record for each case, so that a pointer set to null in one can't affect the next.
    FullRecord record;
    c.change(record.p);
    EXPECT_EQ(entry_check(&record.p, c.op), c.expected) << c.what;
  }
}

// The last two digits are 29 whatever was thrown; the operation supplies the hundreds.
TEST(EntryCheck, AnExceptionBecomesTheOperationsLibraryFailureCode) {
  // Every exported entry runs its operation inside this barrier.
  EXPECT_EQ(vornade::guarded(vornade::kGenL3D, []() -> int { throw std::bad_alloc(); }), -229);
  // The return type is spelled out because a lambda that only throws would otherwise be deduced to
  // return void.
  EXPECT_EQ(vornade::guarded(vornade::kEvaluate, []() -> int { throw std::runtime_error("x"); }),
            -329);
  // An int doesn't derive from std::exception, so the barrier has to catch more than that base
  // class. The next call shows that a normal return value passes through unchanged.
  EXPECT_EQ(vornade::guarded(vornade::kCubeCheck, []() -> int { throw 42; }), -429);
  EXPECT_EQ(vornade::guarded(vornade::kCubeConvert, [] { return -541; }), -541);
}

// The bad space code must come back with each operation's own hundreds digit, which proves that
// the entry point passes the right operation to the check. A null record gives 19 in the last two
// digits and has to be caught before a field is read.
TEST(EntryCheck, EveryEntryPointRunsItFirstAndRejectsANullRecord) {
  FullRecord record;
  record.p.space_code = 9;
  EXPECT_EQ(CM_GenTarget(&record.p), -116);
  EXPECT_EQ(CM_GenL3D(&record.p), -216);
  EXPECT_EQ(CM_Evaluate(&record.p), -316);
  EXPECT_EQ(CM_cube_GenL1DL3D(&record.p), -516);
  EXPECT_EQ(CM_GenTarget(nullptr), -119);
  EXPECT_EQ(CM_GenL3D(nullptr), -219);
  EXPECT_EQ(CM_Evaluate(nullptr), -319);
  EXPECT_EQ(CM_cube_CheckFile(nullptr), -419);
  EXPECT_EQ(CM_cube_GenL1DL3D(nullptr), -519);
}

// Code 20 is needed for the gamma to be tested at all. The table is filled with 7.0 beforehand so
// that any write made before the rejection would show.
TEST(EntryCheck, FailureLeavesTheArraysUntouched) {
  FullRecord record;
  record.p.space_code = 20;
  record.p.gamma_x100 = 400;
  record.target3d.assign(record.target3d.size(), 7.0);
  EXPECT_EQ(CM_GenTarget(&record.p), -105);
  for (double v : record.target3d) ASSERT_EQ(v, 7.0);
}

}  // namespace
