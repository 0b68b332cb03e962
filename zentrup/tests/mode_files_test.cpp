#include <gtest/gtest.h>

#include <filesystem>

#include "driver_fixture.h"
#include "lutcore/lut_image.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::file_exists;
using testsupport::read_file;
using zentrup_test::Driver;
using zentrup_test::srgb_target_info;
using zentrup_test::xyz_lines;

std::string lut_lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "0,0,0\n";
  return text;
}

TEST(Mode2, DriverCodesInFileOrder) {
  Driver d;
  const auto& w = d.work();
  EXPECT_EQ(d.mode(2, {"0", "0"}), -20001);
  w.write("MeasureAdjustColor.csv", xyz_lines(125, 1, 2, 3));
  EXPECT_EQ(d.mode(2, {"0", "1"}), -20001);  // count 1 copies to _Count2, not to _initial
  EXPECT_TRUE(file_exists(w.file("MeasureAdjustColor_Count2.csv")));
  EXPECT_EQ(d.mode(2, {"1", "0"}), -20002);  // option switch 1 reads Target3D.txt
  EXPECT_EQ(read_file(w.file("MeasureAdjustColor_initial.csv")), xyz_lines(125, 1, 2, 3));
  EXPECT_EQ(d.mode(2, {"0", "0"}), -20004);  // no TargetInfomation.txt
  EXPECT_EQ(d.mode(2, {"0", "2"}), -20003);  // count 2 needs the four current LUTs
  EXPECT_TRUE(file_exists(w.file("MeasureAdjustColor_Count3.csv")));
  for (int k = 1; k <= 4; ++k) {
    if (k != 3) w.write("3DLUT0" + std::to_string(k) + ".csv", lut_lines(4913));
  }
  EXPECT_EQ(d.mode(2, {"0", "2"}), -20003);
  w.write("3DLUT03.csv", lut_lines(4912));  // one line short
  EXPECT_EQ(d.mode(2, {"0", "2"}), -20003);
  w.write("3DLUT03.csv", lut_lines(4913));
  EXPECT_EQ(d.mode(2, {"0", "2"}), -20004);
}

// The measurement a pass reads is its own copy of "MeasureAdjustColor.csv": when that copy
// cannot be made, an older copy of another run must not stand in for it.
TEST(Mode2, AMeasurementThatCannotBeCopiedFailsThePass) {
  Driver d;
  const auto& w = d.work();
  w.write("MeasureAdjustColor_initial.csv", xyz_lines(125, 1, 2, 3));  // from an earlier run
  w.write("TargetInfomation.txt", srgb_target_info(20));
  EXPECT_EQ(d.mode(2, {"0", "0"}), -20001);  // no measurement
  EXPECT_EQ(d.mode(2, {"0", "1"}), -20011);
  std::filesystem::create_directory(w.file("MeasureAdjustColor.csv"));  // one that cannot be read
  EXPECT_EQ(d.mode(2, {"0", "0"}), -20001);
  EXPECT_EQ(read_file(w.file("MeasureAdjustColor_initial.csv")), xyz_lines(125, 1, 2, 3));
}

// The copies are numbered count + 1: a count whose copy names cannot be formed is refused
// before any file is touched.
TEST(Mode2, CountsOutsideTheNumberableRangeAreRefused) {
  Driver d;
  const auto& w = d.work();
  w.write("MeasureAdjustColor.csv", xyz_lines(125, 1, 2, 3));
  for (const char* count : {"-1", "2147483647", "99999999999"}) {
    EXPECT_EQ(d.mode(2, {"0", count}), -20009) << count;
  }
  EXPECT_EQ(testsupport::list_dir(w.path()), std::vector<std::string>{"MeasureAdjustColor.csv"});
  EXPECT_EQ(d.mode(2, {"0", "2147483646"}), -20001);  // the largest count that can be numbered
  EXPECT_TRUE(file_exists(w.file("MeasureAdjustColor_Count2147483647.csv")));
}

TEST(Mode2, EntryCheckCodesReachTheResult) {
  Driver d;
  const auto& w = d.work();
  w.write("MeasureAdjustColor.csv", xyz_lines(125, 1, 2, 3));
  w.write("TargetInfomation.txt", srgb_target_info(19));
  EXPECT_EQ(d.mode(2, {"0", "0"}), -216);
  std::string bad_gamma = srgb_target_info(20);
  bad_gamma.replace(bad_gamma.find("2.2"), 3, "3.5");
  w.write("TargetInfomation.txt", bad_gamma);
  EXPECT_EQ(d.mode(2, {"0", "0"}), -205);
  EXPECT_FALSE(file_exists(w.file("3DLUT01.csv")));
}

// Mode 3 end to end: measurements, targets and a tolerance file in the data folder.
class Mode3 : public testing::Test {
 protected:
  void SetUp() override {
    std::string calib;
    for (int i = 0; i < 32; ++i) calib += i == 22 ? "tolerance.csv\n" : "unused\n";
    d.write_dat("calib.ini", calib);
    d.write_dat("tolerance.csv", xyz_lines(69, 1.0, 0, 0));
    d.work().write("TargetInfomation.txt", srgb_target_info(20));
    d.work().write("TargetEva.txt", xyz_lines(69, 95.0, 100.0, 108.0));
  }
  Driver d;
};

TEST_F(Mode3, VerdictDecidesTheResultAndTheFilesAreWritten) {
  const auto& w = d.work();
  EXPECT_EQ(d.mode(3, {"4"}), -30001);
  w.write("MeasureJudgeColor.csv", xyz_lines(69, 95.0, 100.0, 108.0));
  ASSERT_EQ(d.mode(3, {"4"}), 0);
  EXPECT_EQ(read_file(w.file("JudgeResult_count4.csv")).substr(0, 11), "1,0.000000\n");
  EXPECT_EQ(read_file(w.file("MeasureJudgeColor_count4.csv")), xyz_lines(69, 95.0, 100.0, 108.0));
  w.write("MeasureJudgeColor.csv", xyz_lines(69, 90.0, 100.0, 108.0));
  EXPECT_EQ(d.mode(3, {"5"}), -1);
  EXPECT_TRUE(file_exists(w.file("JudgeResult_count5.csv")));
}

TEST_F(Mode3, ACopyThatCannotBeWrittenFailsTheMode) {
  const auto& w = d.work();
  // 2.8 kB of measurement: the judge result fits below the limit, its copy does not.
  std::string measured;
  for (int i = 0; i < 69; ++i) measured += "95.000000000,100.000000000,108.000000000\n";
  w.write("MeasureJudgeColor.csv", measured);
  const auto r = d.run({"3", w.path(), "4"}, {/*file_size_limit=*/2000});
  EXPECT_EQ(r.result, "-30001");
  EXPECT_TRUE(file_exists(w.file("JudgeResult_count4.csv")));
  EXPECT_FALSE(file_exists(w.file("MeasureJudgeColor_count4.csv")));
}

TEST_F(Mode3, FailureCodes) {
  const auto& w = d.work();
  w.write("MeasureJudgeColor.csv", xyz_lines(68, 95.0, 100.0, 108.0));
  EXPECT_EQ(d.mode(3, {"1"}), -30001);  // one line short
  w.write("MeasureJudgeColor.csv", xyz_lines(69, 95.0, 100.0, 108.0));
  w.write("TargetEva.txt", "");
  EXPECT_EQ(d.mode(3, {"1"}), -30002);
  w.write("TargetEva.txt", xyz_lines(69, 95.0, 100.0, 108.0));
  d.write_dat("calib.ini", "");
  EXPECT_EQ(d.mode(3, {"1"}), -342);
  std::remove(w.file("TargetInfomation.txt").c_str());
  EXPECT_EQ(d.mode(3, {"1"}), -30011);
}

TEST(Mode5Files, DriverCodes) {
  Driver d;
  const auto& w = d.work();
  EXPECT_EQ(d.mode(5, {"", ""}), -50001);
  w.write("TargetInfomation.txt", srgb_target_info(20));
  EXPECT_EQ(d.mode(5, {"", ""}), -50002);
  w.write("Target3D.txt", xyz_lines(4913, 1, 1, 1));
  EXPECT_EQ(d.mode(5, {"", ""}), -50003);
}

TEST(Mode6Files, DriverCodes) {
  Driver d;
  const auto& w = d.work();
  EXPECT_EQ(d.mode(6), -60001);
  w.write("TargetInfomation.txt", srgb_target_info(20));
  EXPECT_EQ(d.mode(6), -60002);
  w.write("Rec2020.bin", std::string(lutcore::kImageBytes, '\0'));
  EXPECT_EQ(d.mode(6), -60003);
}

// An image of any other size than the display's is unreadable, as a missing one is: reading
// what there is would hand the generator a LUT that is mostly black.
TEST(Mode6Files, ImagesOfAnotherSizeAreRefused) {
  Driver d;
  const auto& w = d.work();
  w.write("TargetInfomation.txt", srgb_target_info(20));
  const std::string image(lutcore::kImageBytes, '\x10');
  const struct {
    const char* what;
    std::string bytes;
  } wrong[] = {
      {"empty", ""},
      {"one byte short", image.substr(1)},
      {"one byte long", image + "x"},
      {"twice the size", image + image},
  };
  for (const auto& c : wrong) {
    w.write("Rec2020.bin", c.bytes);
    w.write("sRGB.bin", image);
    EXPECT_EQ(d.mode(6), -60002) << c.what;
    w.write("Rec2020.bin", image);
    w.write("sRGB.bin", c.bytes);
    EXPECT_EQ(d.mode(6), -60003) << c.what;
  }
  EXPECT_EQ(testsupport::list_dir(w.path()),
            (std::vector<std::string>{"Rec2020.bin", "TargetInfomation.txt", "sRGB.bin"}));
}

}  // namespace
