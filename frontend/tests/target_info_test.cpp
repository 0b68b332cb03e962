// The target request as the driver reads it back: what the run asked for is what the library sees.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "run/options.h"
#include "run/target_info.h"
#include "testsupport/temp_dir.h"
#include "vornade/cm_params.h"
#include "zentrup/text_files.h"

namespace {

using calibrate::HdrCurve;
using calibrate::RunOptions;

// Sends the options through the real file format: the run's writer makes the text and the driver's
// own reader parses it. The folder goes when the function returns, but the parameters are returned
// by value. The status check is an EXPECT because gtest's ASSERT macros cannot be used in a
// function that returns a value.
CM_Params read_back(const RunOptions& options) {
  testsupport::TempDir dir;
  CM_Params p{};
  const std::string path = dir.write("TargetInfomation.txt", calibrate::target_info_text(options));
  EXPECT_EQ(zentrup::read_target_info(path, &p), zentrup::ReadStatus::kOk);
  return p;
}

// Chromaticities are held in steps of 1/4096, rounded to nearest: 0.33 * 4096 = 1351.68 becomes
// 1352, and 0.64 * 4096 = 2621.44 becomes 2621.
uint16_t twelve_bit(double v) { return static_cast<uint16_t>(std::floor(v * 4096 + 0.5)); }

TEST(TargetInfo, DefaultRunIsSrgbAsACustomTargetAt120) {
  const std::string text = calibrate::target_info_text(RunOptions{});
  // The order of the lines is the format: x and y of red, green, blue and white come first. The
  // gammas carry an extra millionth so that cutting off after multiplying by 100 gives 220 and
  // 120, not one less.
  EXPECT_EQ(text,
            "0.640000\n0.330000\n0.300000\n0.600000\n0.150000\n0.060000\n0.312700\n0.329000\n"
            "120\n1000\n2.200001\n1.200001\n0\n20\n");
}

TEST(TargetInfo, TheDriverReadsBackWhatWasAsked) {
  const struct {
    const char* target;
    double gamma;
    HdrCurve hdr;
    int luminance;
    uint8_t code;
    uint16_t gamma_x100;
  } cases[] = {
      {"srgb", 2.3, HdrCurve::kNone, 120, 20, 230},  // "2.3" alone would be stored as 229
      {"dci-p3", 2.6, HdrCurve::kNone, 48, 22, 260},
      {"bt2020", 2.2, HdrCurve::kPq, 1000, 20, 220},
      {"adobe-rgb", 563.0 / 256.0, HdrCurve::kHlg, 250, 20, 220},
  };
  // The last row's gamma, 563/256 = 2.19921875, must come back as 220. Cutting it off would give
  // 219 even with a millionth added, so it has to be rounded to hundredths before it is written.
  for (const auto& c : cases) {
    RunOptions o;
    o.target = *calibrate::find_target_space(c.target);
    o.gamma = c.gamma;
    o.hdr = c.hdr;
    o.luminance = c.luminance;
    const CM_Params p = read_back(o);
    EXPECT_EQ(p.space_code, c.code) << c.target;
    EXPECT_EQ(p.gamma_x100, c.gamma_x100) << c.target;
    EXPECT_EQ(p.hlg_gamma_x100, 120) << c.target;
    EXPECT_EQ(p.hdr_curve, static_cast<uint8_t>(c.hdr)) << c.target;
    EXPECT_EQ(p.target_luminance, c.luminance) << c.target;
    EXPECT_EQ(p.clip_luminance, 1000) << c.target;
    EXPECT_EQ(p.prim_x[0], twelve_bit(o.target.red.x)) << c.target;
    EXPECT_EQ(p.prim_y[1], twelve_bit(o.target.green.y)) << c.target;
    EXPECT_EQ(p.prim_x[2], twelve_bit(o.target.blue.x)) << c.target;
    EXPECT_EQ(p.prim_y[3], twelve_bit(o.target.white.y)) << c.target;
  }
}

TEST(TargetSpaces, NamedSpacesCarryTheirStandardsPrimariesAndWhite) {
  const calibrate::TargetSpace* bt2020 = calibrate::find_target_space("bt2020");
  ASSERT_NE(bt2020, nullptr);
  EXPECT_DOUBLE_EQ(bt2020->green.y, 0.797);
  EXPECT_DOUBLE_EQ(bt2020->white.x, 0.3127);
  const calibrate::TargetSpace* dci = calibrate::find_target_space("dci-p3-dci");
  ASSERT_NE(dci, nullptr);
  EXPECT_DOUBLE_EQ(dci->white.y, 0.351);
  EXPECT_EQ(dci->space_code, 20);  // 23 would add an sRGB LUT that retries cannot measure
  // An unknown name gives a null pointer, and "custom" is not among the named spaces.
  EXPECT_EQ(calibrate::find_target_space("custom"), nullptr);
  for (const calibrate::TargetSpace& s : calibrate::named_target_spaces()) {
    EXPECT_TRUE(s.space_code == 20 || s.space_code == 22) << s.name;
  }
}

}  // namespace
