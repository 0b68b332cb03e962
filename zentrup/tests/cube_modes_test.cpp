/*
 * Runs the real driver in modes 4 and 5 on small cube files and checks the printed result codes
 * and the files left in the working folder. The mode 4 cases need nothing but the cubes, while
 * mode 5 also needs target info, a target table, a LUT table and a data folder, which the Mode5
 * fixture writes before each test. Tests then vary one input, such as the curve, the line ends or
 * calib.ini, and compare the unpacked LUT image or the code. Expected table values come from the
 * lutcore helpers for nodes and levels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "driver_fixture.h"
#include "lutcore/grid17.h"
#include "lutcore/lut_image.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::read_file;
using zentrup_test::Driver;
using zentrup_test::xyz_lines;

// Rows run with the first column changing fastest, and each row equals its own grid corner, so the
// cube maps every colour to itself.
const char* const kIdentity3D =
    "LUT_3D_SIZE 2\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n";
const char* const kIdentity1D = "LUT_1D_SIZE 2\n0 0 0\n1 1 1\n";

// A missing 1D table counts -5 and a missing 3D table -10, and the two add up: with the files
// swapped, neither place holds its kind, giving -15. An empty path is accepted when the other one
// is given, but two empty paths give -450.
TEST(Mode4, CodesTellWhichTablesAreMissing) {
  Driver d;
  const auto& w = d.work();
  const std::string one = w.write("one.cube", kIdentity1D);
  const std::string three = w.write("three.cube", kIdentity3D);
  struct Case {
    std::string path_1d, path_3d;
    const char* result;
  } cases[] = {
      {one, three, "0"},   {three, "", "-5"},    {"", one, "-10"},
      {three, one, "-15"}, {"", three, "0"},     {"", "", "-450"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(d.run({"4", c.path_1d, c.path_3d}).result, c.result) << c.path_1d << " | " << c.path_3d;
  }
}

// Writes `text` to a file under `folder` whose whole path is exactly `length` characters, its
// name made of `fill`, and returns that path.
std::string file_with_path_length(const std::string& folder, size_t length, char fill,
                                  const std::string& text) {
  std::string path = folder;
  // Each pass adds 101 characters, so at least 20 remain for the file name part. From a
  // 40-character folder to 511, the 471 missing characters shrink to 67 after four directories.
  // The folder must start out shorter than `length`, since the subtraction is unsigned.
  while (length - path.size() > 120) {
    path += "/" + std::string(100, 'd');
    // A directory left by an earlier call with the same folder is accepted, so two calls can share
    // the chain and differ only in `fill`.
    std::filesystem::create_directory(path);
  }
  // The 6 stands for the slash and ".cube"; with 67 characters left, the name gets 61 fill
  // characters.
  path += "/" + std::string(length - path.size() - 6, fill) + ".cube";
  testsupport::write_file(path, text);
  return path;
}

// A cube path is handed on in a field of 511 characters: a longer one is refused as a file
// that cannot be read, never cut to name another file.
TEST(CubePaths, LongerThanTheFieldAreRefused) {
  Driver d;
  const std::string fits = file_with_path_length(d.work().path(), 511, '3', kIdentity3D);
  const std::string one_d = file_with_path_length(d.work().path(), 511, '1', kIdentity1D);
  EXPECT_EQ(d.run({"4", "", fits}).result, "0");
  // The suffix makes 528 characters, whose first 511 are exactly the valid cube's path. A driver
  // that cut the path would open that cube and print 0.
  EXPECT_EQ(d.run({"4", "", fits + ".missing/x/y.cube"}).result, "-452");
  EXPECT_EQ(d.run({"4", one_d + ".missing/x/y.cube", ""}).result, "-452");
  // Mode 5's other inputs are put in place so that a code for a missing one cannot come up instead
  // of -452.
  d.work().write("TargetInfomation.txt", zentrup_test::srgb_target_info(20));
  d.work().write("Target3D.txt", xyz_lines(lutcore::kNodes, 1, 1, 1));
  d.work().write("3DLUT01.csv", xyz_lines(lutcore::kNodes, 0, 0, 0));
  EXPECT_EQ(d.mode(5, {"", fits + ".missing/x/y.cube"}), -452);
  EXPECT_FALSE(testsupport::file_exists(d.work().file("Cube3DLUT.bin")));
}

class Mode5 : public testing::Test {
 protected:
  void SetUp() override {
    std::string calib;
    // Only the second of the 32 lines names a real file, the base table written next; the others
    // hold a placeholder name.
    for (int i = 0; i < 32; ++i) calib += i == 1 ? "base3d.csv\n" : "unused\n";
    d.write_dat("calib.ini", calib);
    d.write_dat("base3d.csv", xyz_lines(lutcore::kNodes, 1, 2, 3));
    std::string lut;
    // Writes each node's own level codes as its row, so this LUT is an identity table.
    for (int n = 0; n < lutcore::kNodes; ++n) {
      const auto l = lutcore::node_levels(n);
      lut += std::to_string(lutcore::level_code(l.r)) + "," + std::to_string(lutcore::level_code(l.g)) +
             "," + std::to_string(lutcore::level_code(l.b)) + "\n";
    }
    identity_csv = lut;
    d.work().write("3DLUT01.csv", lut);
    d.work().write("Target3D.txt", xyz_lines(lutcore::kNodes, 1, 1, 1));
  }
  void target_info(int hdr_curve) {
    d.work().write("TargetInfomation.txt",
                   "0.64\n0.33\n0.30\n0.60\n0.15\n0.06\n0.3127\n0.3290\n500\n1000\n2.2\n1.2\n" +
                       std::to_string(hdr_curve) + "\n20\n");
  }
  // The returned rows point into the caller's `lut`, so they hold only until that vector is filled
  // again or destroyed.
  uint16_t (*image_lut(const std::string& name, std::vector<uint16_t>& lut))[3] {
    const std::string bytes = read_file(d.work().file(name));
    EXPECT_EQ(bytes.size(), lutcore::kImageBytes);
    lut.assign(3 * lutcore::kNodes, 0);
    auto rows = reinterpret_cast<uint16_t(*)[3]>(lut.data());
    lutcore::unpack_lut_image(reinterpret_cast<const uint8_t*>(bytes.data()), rows);
    return rows;
  }
  Driver d;
  std::string identity_csv;
};

TEST_F(Mode5, IdentityCubeAndGamma22GiveIdentityTables) {
  target_info(0);
  const std::string cube = d.work().write("id.cube", kIdentity3D);
  ASSERT_EQ(d.mode(5, {"", cube}), 0);
  std::vector<uint16_t> lut;
  auto rows = image_lut("Cube3DLUT.bin", lut);
  for (int n = 0; n < lutcore::kNodes; ++n) {
    const auto l = lutcore::node_levels(n);
    ASSERT_NEAR(rows[n][0], lutcore::level_code(l.r), 1) << n;
    ASSERT_NEAR(rows[n][2], lutcore::level_code(l.b), 1) << n;
  }
  const std::string csv = read_file(d.work().file("1DLUT.csv"));
  EXPECT_EQ(csv.substr(0, 6), "0,0,0\n");
  EXPECT_NE(csv.find("\n4095,4095,4095\n"), std::string::npos);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1024);
  const std::string one_d = read_file(d.work().file("Cube1DLUT.bin"));
  ASSERT_EQ(one_d.size(), lutcore::k1DImageBytes);
  // Entries are two bytes, low byte first: 4095 is 0x0FFF, so byte 2046 holds 0xFF and byte 2047
  // holds 0x0F.
  EXPECT_EQ(static_cast<uint8_t>(one_d[2 * 1023]), 0xFF);  // red entry 1023 = 4095
  EXPECT_EQ(static_cast<uint8_t>(one_d[2 * 1023 + 1]), 0x0F);
}

TEST_F(Mode5, ACubeWithCarriageReturnLineEndsIsCheckedAndConvertedAsItsLineFeedForm) {
  target_info(0);
  std::string cr = kIdentity3D;
  std::replace(cr.begin(), cr.end(), '\n', '\r');
  const std::string lf_cube = d.work().write("lf.cube", kIdentity3D);
  const std::string cr_cube = d.work().write("cr.cube", cr);
  EXPECT_EQ(d.run({"4", "", cr_cube}).result, "0");
  ASSERT_EQ(d.mode(5, {"", lf_cube}), 0);
  // Read before the next run, which writes its image to the same file name.
  const std::string from_lf = read_file(d.work().file("Cube3DLUT.bin"));
  ASSERT_EQ(d.mode(5, {"", cr_cube}), 0);
  EXPECT_EQ(read_file(d.work().file("Cube3DLUT.bin")), from_lf);
}

TEST_F(Mode5, HdrCurvesShapeTheTables) {
  const std::string cube = d.work().write("id.cube", kIdentity3D);
  // Level 8 is the middle of the 17 levels 0 to 16 on each axis, where the identity value is about
  // 2048.
  const int mid = lutcore::node_index(8, 8, 8);
  std::vector<uint16_t> lut;
  target_info(1);  // PQ, 500 cd/m2, clipped at 1000
  ASSERT_EQ(d.mode(5, {"", cube}), 0);
  // The value is copied out here because the next image_lut call refills the same vector.
  const uint16_t pq = image_lut("Cube3DLUT.bin", lut)[mid][1];
  target_info(2);  // HLG
  ASSERT_EQ(d.mode(5, {"", cube}), 0);
  const uint16_t hlg = image_lut("Cube3DLUT.bin", lut)[mid][1];
  // Neither curve leaves the half-signal grey where the identity put it, and they differ.
  EXPECT_GT(std::abs(pq - 2048), 100);
  EXPECT_GT(std::abs(hlg - 2048), 100);
  EXPECT_NE(pq, hlg);
}

TEST_F(Mode5, LibraryCodesPassThrough) {
  target_info(0);
  EXPECT_EQ(d.mode(5, {"", ""}), -450);
  const std::string cube = d.work().write("id.cube", kIdentity3D);
  // Replaces the fixture's calib.ini with an empty one. The cube is valid by now, so the code
  // changes from -450 to -582.
  d.write_dat("calib.ini", "");
  EXPECT_EQ(d.mode(5, {"", cube}), -582);
  EXPECT_FALSE(testsupport::file_exists(d.work().file("Cube3DLUT.bin")));
}

}  // namespace
