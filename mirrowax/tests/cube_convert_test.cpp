/*
 * Tests Gen_NewL1DL3D_Cube from end to end: it merges cube files, an optional HDR curve and the
 * current tables into a new 1D LUT of 1024 rows and a 3D LUT of 17 points per axis. Expected
 * tables are found by other means, such as closed formulas, direct calls of the interpolation and
 * curve functions, or the input tables themselves where nothing should change. A test fills a
 * Request, runs it through convert and inspects the Converted result, with its cube files in a
 * directory owned by the fixture.
 */
#include "cube_convert.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cube_analysis.h"
#include "cube_text.h"
#include "hdr_curve.h"
#include "interp.h"
#include "mirrowax/mirrowax.h"
#include "testsupport/temp_dir.h"

namespace mirrowax {
namespace {

using mirrowax_test::cube_1d_rows;
using mirrowax_test::identity_3d_cube;
using mirrowax_test::row_text;
using testsupport::TempDir;

constexpr HdrCurveSettings kNoHdr{-1, 100, 0, 1.0, 0};

// Sixteenths are exact in a double, so lattice coordinates carry no rounding.
double lattice(size_t k) { return static_cast<double>(k) / 16; }

// Gives 17 * 17 * 17 = 4913 rows with the last channel fastest, the order of the current and new
// 3D tables: (a, b, c) sits at (a * 17 + b) * 17 + c.
Rows lattice_points() {
  Rows points;
  for (size_t a = 0; a < 17; ++a) {
    for (size_t b = 0; b < 17; ++b) {
      for (size_t c = 0; c < 17; ++c) points.push_back({lattice(a), lattice(b), lattice(c)});
    }
  }
  return points;
}

Rows identity_1d() {
  Rows rows;
  for (int j = 0; j < 1024; ++j) rows.push_back({j / 1023.0, j / 1023.0, j / 1023.0});
  return rows;
}

// A current 3D LUT that is not the identity: channels rotated and scaled.
Rows rotated_3d() {
  Rows rows;
  for (const auto& p : lattice_points()) rows.push_back({0.9 * p[1], p[2], 0.5 + 0.5 * p[0]});
  return rows;
}

struct Converted {
  int code;
  Rows new_1d, new_3d, results;
  std::string message;
};

// Tests set the members by position in braces, so their order matters, and each has a default so
// that a test can stop after the last one it needs. Empty current tables stand for the identity.
struct Request {
  std::string path_1d = {};
  std::string path_3d = {};
  Rows current_1d = {};
  Rows current_3d = {};
  Rows points = {};
  HdrCurveSettings settings = kNoHdr;
  int mode = 0;
};

Converted convert(const Request& r) {
  Converted out;
  out.code =
      Gen_NewL1DL3D_Cube(r.path_1d, r.path_3d, r.current_1d, r.current_3d, r.points, r.settings,
                         r.mode, out.new_1d, out.new_3d, out.results, out.message);
  return out;
}

// The fatal checks guard the indexing: differing row counts return before want is read past its
// end. They leave only this function, so the calling test runs on. A tolerance of 0 asks for equal
// values.
void expect_rows_near(const Rows& got, const Rows& want, double tolerance) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(got[i].size(), 3u) << i;
    for (size_t c = 0; c < 3; ++c) ASSERT_NEAR(got[i][c], want[i][c], tolerance) << i << "," << c;
  }
}

class CubeConvert : public testing::Test {
 protected:
  TempDir dir_;
};

TEST_F(CubeConvert, IdentityCubeThroughIdentityCurvesGivesIdentityTables) {
  const std::string cube = dir_.write("id.cube", identity_3d_cube(17));
  const Rows points{{0.5, 0.25, 1.0}, {0.1, 0.2, 0.3}};
  // Identity current tables given explicitly and left empty must agree.
  for (bool explicit_identity : {false, true}) {
    SCOPED_TRACE(explicit_identity);
    Request request{"", cube, {}, {}, points};
    if (explicit_identity) {
      request.current_1d = identity_1d();
      request.current_3d = lattice_points();
    }
    const Converted r = convert(request);
    ASSERT_EQ(r.code, 0) << r.message;
    EXPECT_EQ(r.message, "*** Cube(3D-LUT): 17\n");
    expect_rows_near(r.new_3d, lattice_points(), 1e-12);
    // No 1D cube takes part, so the 1D LUT must be exactly the ramp j / 1023.
    expect_rows_near(r.new_1d, identity_1d(), 0);
    expect_rows_near(r.results, points, 1e-12);
  }
}

TEST_F(CubeConvert, ThreeDCubeIsSampledAtTheLatticeByTetrahedralInterpolation) {
  // A 33-point cube with a curved response in every channel.
  auto f = [](double r, double g, double b) {
    return row_text(r * r, 0.5 * (g + std::sqrt(b)), 0.2 + 0.6 * r * b);
  };
  const std::string cube =
      dir_.write("c33.cube", "LUT_3D_SIZE 33\n" + mirrowax_test::cube_3d_rows(33, f));
  const Converted r = convert({"", cube});
  ASSERT_EQ(r.code, 0) << r.message;

  // Loads the same file again, so the expected values start from the same parsed numbers, already
  // in the blue-fastest order of the lattice. The 33-point axis has steps of 1/32, which puts
  // lattice value k / 16 on cube point 2k.
  CubeInfo info;
  Rows table_1d, table_3d;
  std::string message;
  ASSERT_EQ(AnalyzeGet_CubeFile(cube, info, table_1d, table_3d, message), 0);
  RgbTable table;
  for (const auto& row : table_3d) table.push_back({row[0], row[1], row[2]});
  Rows want;
  for (const auto& p : lattice_points()) {
    const Rgb v = TetraInterp(table, unit_axis(33), {p[0], p[1], p[2]});
    want.push_back({v[0], v[1], v[2]});
  }
  expect_rows_near(r.new_3d, want, 1e-12);
}

TEST_F(CubeConvert, OneDCubeAloneBuildsTheOneDLutAndKeepsTheCurrentThreeD) {
  const std::string half =
      dir_.write("half.cube", "LUT_1D_SIZE 5\n" + cube_1d_rows(5, [](double) { return 0.5; }));
  const Converted r = convert({half, "", {}, rotated_3d()});
  ASSERT_EQ(r.code, 0) << r.message;
  EXPECT_EQ(r.message, "*** Cube(1D-LUT): 5\n");
  for (const auto& row : r.new_1d) ASSERT_EQ(row, (std::vector<double>{0.5, 0.5, 0.5}));
  EXPECT_EQ(r.new_3d, rotated_3d());

  // The mode makes no difference without a 3D table.
  EXPECT_EQ(convert({half, "", {}, rotated_3d(), {}, kNoHdr, 1}).new_1d, r.new_1d);
}

TEST_F(CubeConvert, EveryStepIsLimitedToZeroToOne) {
  // Below the domain minimum is allowed in the file; the chain receives 0 instead.
  const std::string negative = dir_.write("neg.cube", "LUT_1D_SIZE 2\n-0.5 -0.5 -0.5\n1 1 1\n");
  // The ramp is -0.5 + 1.5x and crosses 0 at x = 1/3, which is entry 341: entry 300 is limited to
  // 0, while entry 600 gives about 0.38.
  const Converted low = convert({negative, ""});
  ASSERT_EQ(low.code, 0) << low.message;
  EXPECT_EQ(low.new_1d[0], (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(low.new_1d[300], (std::vector<double>{0, 0, 0}));  // interpolates to -0.06
  EXPECT_GT(low.new_1d[600][0], 0.0);

  // A current 3D LUT that would give 1.2 (or garbage) gives 1 (or 0).
  Rows bright(4913, {1.2, 1.2, NAN});
  const std::string cube = dir_.write("id.cube", identity_3d_cube(2));
  const Converted high = convert({"", cube, identity_1d(), bright, {{0.3, 0.3, 0.3}}});
  ASSERT_EQ(high.code, 0) << high.message;
  // NaN compares unequal even to itself, so this check would fail if one got through.
  for (const auto& row : high.new_3d) ASSERT_EQ(row, (std::vector<double>{1, 1, 0}));
  EXPECT_EQ(high.results, (Rows{{1, 1, 0}}));
}

TEST_F(CubeConvert, HdrCurveShapesTheThreeDTable) {
  const std::string cube = dir_.write("id.cube", identity_3d_cube(17));
  for (const HdrCurveSettings& hdr :
       {HdrCurveSettings{1, 100, 1000, 1.0, 0}, HdrCurveSettings{0, 400, 500, 1.2, 1}}) {
    SCOPED_TRACE(hdr.hdrType);
    Rows curve;
    std::string message;
    ASSERT_EQ(Gen_HDR_HLG_PQ(hdr, curve, message), 0);
    std::vector<double> c;
    for (const auto& row : curve) c.push_back(row[0]);

    const Converted r = convert({"", cube, {}, {}, {}, hdr});
    ASSERT_EQ(r.code, 0) << r.message;
    for (size_t a = 0; a < 17; ++a) {
      for (size_t b = 0; b < 17; b += 4) {
        // The last index, 16, is blue at 1.0, which the curve must map to exactly 1. With an
        // identity cube, red and green are then the curve read at a / 16 and b / 16.
        const auto& row = r.new_3d[(a * 17 + b) * 17 + 16];
        EXPECT_NEAR(row[0], interp1_at(signal_grid(), c, lattice(a)), 1e-12);
        EXPECT_NEAR(row[1], interp1_at(signal_grid(), c, lattice(b)), 1e-12);
        EXPECT_EQ(row[2], 1.0);
      }
    }
    // The curve goes into the 3D table only; the 1D LUT stays the plain ramp.
    expect_rows_near(r.new_1d, identity_1d(), 0);
  }
}

TEST_F(CubeConvert, OneDShaperAndThreeDTableCompose) {
  // 1D squares its input; 3D is the identity: new 3D at p is p squared.
  const std::string both = dir_.write(
      "both.cube", "LUT_1D_SIZE 1024\nLUT_3D_SIZE 17\n" + cube_1d_rows(1024, [](double x) {
                     return x * x;
                   }) + mirrowax_test::identity_3d_rows(17));
  const Converted r = convert({both, both, {}, {}, {{0.5, 0.5, 0.5}}});
  ASSERT_EQ(r.code, 0) << r.message;
  EXPECT_EQ(r.message, "*** Cube(1D-LUT): 1024, Cube(3D-LUT): 17\n");
  // Lattice point (8, 4, 12) is (0.5, 0.25, 0.75). Straight lines between 1024 samples of x * x
  // miss by up to (1 / 1023)^2 / 4, about 2.4e-7, hence the tolerance of 1e-6.
  const auto& mid = r.new_3d[(8 * 17 + 4) * 17 + 12];
  EXPECT_NEAR(mid[0], 0.25, 1e-6);
  EXPECT_NEAR(mid[1], 0.0625, 1e-6);
  EXPECT_NEAR(mid[2], 0.5625, 1e-6);
  EXPECT_NEAR(r.results[0][0], 0.25, 1e-6);
}

TEST_F(CubeConvert, GreyAxisVariantBuildsOnlyAOneDLut) {
  const std::string cube = dir_.write("id.cube", identity_3d_cube(17));
  // A non-zero mode (1 here, 7 below) folds the cube's grey axis, where red = green = blue, into
  // the 1D LUT and hands back the current 3D table as it was.
  const Converted r = convert({"", cube, {}, rotated_3d(), {}, kNoHdr, 1});
  ASSERT_EQ(r.code, 0) << r.message;
  expect_rows_near(r.new_1d, identity_1d(), 1e-12);
  EXPECT_EQ(r.new_3d, rotated_3d());

  // A cube that darkens its grey axis by half, after a squaring shaper.
  const std::string dim =
      dir_.write("dim.cube", "LUT_3D_SIZE 5\n" +
                                 mirrowax_test::cube_3d_rows(5, [](double red, double g, double b) {
                                   return row_text(red / 2, g / 2, b / 2);
                                 }));
  const std::string square = dir_.write(
      "sq.cube", "LUT_1D_SIZE 1024\n" + cube_1d_rows(1024, [](double x) { return x * x; }));
  const Converted grey = convert({square, dim, {}, {}, {}, kNoHdr, 7});
  ASSERT_EQ(grey.code, 0) << grey.message;
  EXPECT_NEAR(grey.new_1d[1023][1], 0.5, 1e-9);
  // The shaper acts first, then the cube: 0.5 * (512 / 1023)^2 is about 0.125. The other order
  // would give (0.5 * 512 / 1023)^2, about 0.063.
  EXPECT_NEAR(grey.new_1d[512][2], 0.5 * std::pow(512 / 1023.0, 2), 1e-6);
  expect_rows_near(grey.new_3d, lattice_points(), 0);
}

TEST_F(CubeConvert, CheckResultsDefaultToASingleZero) {
  const Converted r = convert({"", dir_.write("id.cube", identity_3d_cube(2))});
  ASSERT_EQ(r.code, 0) << r.message;
  // The default is one row of one value, not an empty table, so the row count alone does not tell
  // whether points were passed.
  EXPECT_EQ(r.results, (Rows{{0.0}}));
}

TEST_F(CubeConvert, FailuresCarryTheCodeOfTheFailingStep) {
  const std::string cube = dir_.write("id.cube", identity_3d_cube(2));
  const std::string missing = dir_.file("missing.cube");
  const std::string cannot_open =
      "ERROR: ファイル(" + missing + ")がないか、ファイルを開くことができません\n";
  struct Case {
    const char* name;
    Request request;
    int code;
    std::string message;
  };
  // Codes from loading the cubes are one below those of AnalyzeGet_CubeFile2: a 1D file that
  // cannot be opened is -3 there and -4 here, a missing 3D table -53 and -54. Rows in messages
  // count from 1, so the narrow second check point is row 2.
  const Case cases[] = {
      {"missing 1D file", {missing, cube}, -4, cannot_open},
      {"missing 3D file", {"", missing}, -29, cannot_open},
      {"3D file without a 3D table",
       {"", dir_.write("1d.cube", "LUT_1D_SIZE 2\n0 0 0\n1 1 1\n")},
       -54,
       "ERROR: Cube(3D-LUT)ファイルに3D-LUTデータが入っていません\n"},
      {"unknown HDR type",
       {"", cube, {}, {}, {}, HdrCurveSettings{2, 100, 0, 1, 0}},
       -56,
       "ERROR: HLG(0), PQ(1), 設定しない(-1)のいずれかを設定してください(2)\n"},
      {"short current 1D",
       {"", cube, Rows(1023, {0, 0, 0})},
       kConvertBadArgument,
       "ERROR: current1Dは空にするか、値3個以上の行を1024行で渡してください(1023行)\n"},
      {"narrow current 3D",
       {"", cube, {}, Rows(4913, {0, 0})},
       kConvertBadArgument,
       "ERROR: current3Dは空にするか、値3個以上の行を4913行で渡してください(4913行)\n"},
      {"narrow check point",
       {"", cube, {}, {}, {{0, 0, 0}, {0.5}}},
       kConvertBadArgument,
       "ERROR: checkPointsの2行目の値が3個より少ない(1)\n"},
      {"no file at all",
       {"", ""},
       kConvertNoTable,
       "ERROR: Cube(1D-LUT)とCube(3D-LUT)のファイルがどちらも指定されていません\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Converted r;
    r.new_1d = {{7}};
    // Called directly, since convert starts from empty outputs and could not show that the 7
    // survives a failure.
    r.code = Gen_NewL1DL3D_Cube(c.request.path_1d, c.request.path_3d, c.request.current_1d,
                                c.request.current_3d, c.request.points, c.request.settings, 0,
                                r.new_1d, r.new_3d, r.results, r.message);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.new_1d, (Rows{{7}}));  // outputs change only on success
  }
}

}  // namespace
}  // namespace mirrowax
