// Modes 2 and 6 on the generated data folder, with test colours measured on a virtual panel
// unit: the files each writes and the copies each keeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "driver_fixture.h"
#include "lutcore/grid17.h"
#include "lutcore/lut_image.h"
#include "formats/target_table.h"
#include "sim/measurement.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::file_exists;
using testsupport::read_file;
using zentrup_test::Driver;

class LutModes : public testing::Test {
 protected:
  // Measures the 125 test colours on unit 1 through the 3D LUT of "3DLUT01.csv" (identity when
  // there is none yet) into "MeasureAdjustColor.csv".
  void measure() {
    sim::VirtualPanel panel{sim::unit_panel(1), {}};
    if (file_exists(d.work().file("3DLUT01.csv"))) panel.luts.lut3d = read_lut("3DLUT01.csv");
    sim::MeasurementNoise quiet;
    d.work().write("MeasureAdjustColor.csv",
                   formats::format_xyz_lines(sim::measure_patches(panel, sim::adjust_patches(), quiet)));
  }
  std::vector<sim::LutEntry> read_lut(const std::string& name) {
    std::vector<sim::LutEntry> lut(lutcore::kNodes);
    std::FILE* f = std::fopen(d.work().file(name).c_str(), "r");
    for (auto& e : lut) {
      int r = 0, g = 0, b = 0;
      EXPECT_EQ(std::fscanf(f, "%d,%d,%d", &r, &g, &b), 3);
      e = {static_cast<uint16_t>(r), static_cast<uint16_t>(g), static_cast<uint16_t>(b)};
    }
    std::fclose(f);
    return lut;
  }
  void target_info(int code) {
    d.work().write("TargetInfomation.txt",
                   "0.64\n0.33\n0.30\n0.60\n0.15\n0.06\n0.3127\n0.3290\n600\n1000\n2.2\n1.2\n0\n" +
                       std::to_string(code) + "\n");
  }
  bool image(const std::string& name) const {
    return read_file(d.work().file(name)).size() == lutcore::kImageBytes;
  }
  Driver d{Driver::DataFolder::kBuild};
};

TEST_F(LutModes, StandardSetWritesFourLutsTheOptionImagesAndNumberedCopies) {
  target_info(0);
  ASSERT_EQ(d.mode(1), 0);  // an option switch of 1 reads Target3D.txt
  measure();
  ASSERT_EQ(d.mode(2, {"1", "0"}), 0);
  for (int k = 1; k <= 4; ++k) {
    const std::string n = "3DLUT0" + std::to_string(k);
    EXPECT_TRUE(image(n + ".bin")) << n;
    EXPECT_EQ(read_file(d.work().file(n + "_count1.csv")), read_file(d.work().file(n + ".csv")));
  }
  for (int j = 0; j < 16; ++j) {
    char name[32];
    std::snprintf(name, sizeof name, "Option3DLUT%02d.bin", j);
    EXPECT_TRUE(image(name)) << name;
  }
  EXPECT_EQ(read_file(d.work().file("MeasureAdjustColor_initial.csv")),
            read_file(d.work().file("MeasureAdjustColor.csv")));
}

TEST_F(LutModes, SingleLutInitialThenRetryPass) {
  target_info(14);
  ASSERT_EQ(d.mode(1), 0);  // the standard sRGB targets into Target3D.txt
  measure();
  EXPECT_EQ(d.mode(2, {"0", "0"}), -295);  // option switch 0: no targets read, none to aim at
  ASSERT_EQ(d.mode(2, {"-1", "0"}), 0);
  EXPECT_FALSE(file_exists(d.work().file("Option3DLUT00.bin")));
  const std::string first = read_file(d.work().file("3DLUT01.csv"));
  measure();  // through the new LUT
  ASSERT_EQ(d.mode(2, {"-1", "1"}), 0);
  EXPECT_TRUE(file_exists(d.work().file("MeasureAdjustColor_Count2.csv")));
  EXPECT_EQ(read_file(d.work().file("3DLUT01_count2.csv")), read_file(d.work().file("3DLUT01.csv")));
  EXPECT_EQ(read_file(d.work().file("3DLUT01_count1.csv")), first);
  EXPECT_NE(read_file(d.work().file("3DLUT01.csv")), first);  // the retry corrected it
}

TEST_F(LutModes, ALutCopyThatCannotBeMadeFailsThePass) {
  target_info(14);
  ASSERT_EQ(d.mode(1), 0);
  measure();
  std::filesystem::create_directory(d.work().file("3DLUT02_count1.csv"));  // no file can go there
  EXPECT_EQ(d.mode(2, {"-1", "0"}), -20006);
  EXPECT_TRUE(file_exists(d.work().file("3DLUT01_count1.csv")));  // the copies before it stay
  EXPECT_FALSE(file_exists(d.work().file("3DLUT03.csv")));
}

TEST_F(LutModes, ReferenceConversionWritesEighteenImages) {
  target_info(20);
  std::vector<uint16_t> identity(3 * lutcore::kNodes);
  for (int n = 0; n < lutcore::kNodes; ++n) {
    const auto l = lutcore::node_levels(n);
    identity[3 * n] = static_cast<uint16_t>(lutcore::level_code(l.r));
    identity[3 * n + 1] = static_cast<uint16_t>(lutcore::level_code(l.g));
    identity[3 * n + 2] = static_cast<uint16_t>(lutcore::level_code(l.b));
  }
  std::string bytes(lutcore::kImageBytes, '\0');
  lutcore::pack_lut_image(reinterpret_cast<uint16_t(*)[3]>(identity.data()),
                          reinterpret_cast<uint8_t*>(bytes.data()));
  d.work().write("Rec2020.bin", bytes);
  d.work().write("sRGB.bin", bytes);
  ASSERT_EQ(d.mode(6), 0);
  const auto files = testsupport::list_dir(d.work().path());
  EXPECT_EQ(std::count_if(files.begin(), files.end(),
                          [](const std::string& f) { return f.size() > 4 && f.substr(f.size() - 4) == ".bin"; }),
            20);  // the two inputs and eighteen images
  EXPECT_EQ(read_file(d.work().file("3DLUT04.bin")), bytes);
  EXPECT_NE(read_file(d.work().file("3DLUT01.bin")), bytes);  // identity plus the differences
  EXPECT_TRUE(image("Option3DLUT15.bin"));

  // A file-size limit below one image: the first image write fails with the mode's code.
  testsupport::TempDir limited;
  testsupport::write_file(limited.file("TargetInfomation.txt"), read_file(d.work().file("TargetInfomation.txt")));
  testsupport::write_file(limited.file("Rec2020.bin"), bytes);
  testsupport::write_file(limited.file("sRGB.bin"), bytes);
  const auto r = d.run({"6", limited.path()}, {/*file_size_limit=*/20000});
  EXPECT_EQ(r.result, "-60004");
  EXPECT_EQ(testsupport::list_dir(limited.path()),
            (std::vector<std::string>{"Rec2020.bin", "TargetInfomation.txt", "sRGB.bin"}));
}

}  // namespace
