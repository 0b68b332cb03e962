/*
 * Tests a display whose state is kept as one file per item in a folder. The tests that touch files
 * each work in a temporary folder, fill it through the writers or with raw text, and read the
 * whole state back. They pin the defaults for absent files, the exact round trip, and the rule
 * that a refused write or a failed read leaves what was there before. The last test needs no
 * folder: it compares the display's light with the panel model driven directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lutcore/lut_image.h"
#include "sim/display_state.h"
#include "formats/lut_files.h"
#include "sim/measurement.h"
#include "testsupport/temp_dir.h"

namespace {

using lutcore::Xyz;

using sim::DisplayState;
using sim::LutEntry;
using sim::StateItem;

// A 3D-LUT image that is not the identity: every code halved.
std::string halving_image() {
  std::vector<LutEntry> lut = sim::identity_lut3d();
  uint16_t codes[lutcore::kNodes][3];
  for (int n = 0; n < lutcore::kNodes; ++n) {
    // Integer division drops the half, so the last node becomes 4095 / 2 = 2047, the value the
    // round-trip test expects.
    for (int c = 0; c < 3; ++c) codes[n][c] = static_cast<uint16_t>(lut[n][c] / 2);
  }
  std::string image(lutcore::kImageBytes, '\0');
  // Packs straight into the string's own storage, which is why the string is created at full size
  // first.
  lutcore::pack_lut_image(codes, reinterpret_cast<uint8_t*>(image.data()));
  return image;
}

// One code in all entries and channels. The length is always right, so a refusal of
// flat_table(4096) can only be due to the code.
std::vector<LutEntry> flat_table(uint16_t code) {
  return std::vector<LutEntry>(lutcore::kLut1DEntries, LutEntry{code, code, code});
}

TEST(DisplayState, AnEmptyFolderIsTheDisplayAsItComes) {
  testsupport::TempDir dir;
  DisplayState state;
  // Differs from the default, so the check for 0 below shows that reading resets the field and
  // does not merely leave it alone.
  state.unit = 9;
  std::string error;
  ASSERT_TRUE(sim::read_display_state(dir.path(), &state, &error)) << error;
  EXPECT_EQ(state.unit, 0u);
  EXPECT_TRUE(state.power);
  EXPECT_EQ(state.backlight, 1.0);
  // An empty table makes panel_codes skip that stage, so this is how a display with no LUT loaded
  // is represented.
  EXPECT_TRUE(state.luts.lut3d.empty());
  EXPECT_TRUE(state.luts.lut1d.empty());
  EXPECT_TRUE(state.luts.white_balance.empty());
  EXPECT_EQ(state.patch, (sim::CodeTriple{0, 0, 0}));
}

TEST(DisplayState, EveryItemReadsBackAsWritten) {
  testsupport::TempDir dir;
  const std::string image = halving_image();
  std::string lut1d(lutcore::k1DImageBytes, '\0');
  lut1d[0] = 7;  // red entry 0 = 7
  std::string error;
  // The largest 32-bit number, which a signed or narrower type on the way to the file and back
  // would spoil.
  ASSERT_TRUE(sim::write_unit(dir.path(), 4294967295u, &error)) << error;
  ASSERT_TRUE(sim::write_power(dir.path(), false, &error)) << error;
  ASSERT_TRUE(sim::write_backlight(dir.path(), 0.1765, &error)) << error;
  ASSERT_TRUE(sim::write_lut3d_image(dir.path(), image, &error)) << error;
  ASSERT_TRUE(sim::write_lut1d_image(dir.path(), lut1d, &error)) << error;
  ASSERT_TRUE(sim::write_white_balance(dir.path(), flat_table(4000), &error)) << error;
  ASSERT_TRUE(sim::write_patch(dir.path(), {4095, 2048, 0}, &error)) << error;

  DisplayState state;
  ASSERT_TRUE(sim::read_display_state(dir.path(), &state, &error)) << error;
  EXPECT_EQ(state.unit, 4294967295u);
  EXPECT_FALSE(state.power);
  // Exact equality is meant: the text in the file must carry enough digits to give back the same
  // double.
  EXPECT_EQ(state.backlight, 0.1765);
  ASSERT_EQ(state.luts.lut3d.size(), static_cast<size_t>(lutcore::kNodes));
  EXPECT_EQ(state.luts.lut3d[lutcore::kNodes - 1], (LutEntry{2047, 2047, 2047}));
  ASSERT_EQ(state.luts.lut1d.size(), static_cast<size_t>(lutcore::kLut1DEntries));
  // The 7 was the low byte of the first code. Green and blue of entry 0 lie in later parts of the
  // image and stay 0.
  EXPECT_EQ(state.luts.lut1d[0], (LutEntry{7, 0, 0}));
  EXPECT_EQ(state.luts.white_balance, flat_table(4000));
  EXPECT_EQ(state.patch, (sim::CodeTriple{4095, 2048, 0}));
  // The display keeps the image it was given, byte for byte.
  EXPECT_EQ(testsupport::read_file(dir.file("Lut3D.bin")), image);

  ASSERT_TRUE(sim::clear_state_item(dir.path(), StateItem::kLut3D, &error)) << error;
  ASSERT_TRUE(sim::clear_state_item(dir.path(), StateItem::kLut3D, &error)) << error;  // already gone
  ASSERT_TRUE(sim::read_display_state(dir.path(), &state, &error)) << error;
  EXPECT_TRUE(state.luts.lut3d.empty());
}

TEST(DisplayState, WritersRefuseWhatAReaderWouldRefuseAndKeepTheItem) {
  testsupport::TempDir dir;
  std::string error;
  ASSERT_TRUE(sim::write_lut3d_image(dir.path(), halving_image(), &error)) << error;
  std::string bad_check = halving_image();
  // The check byte is the last one of the image. Raising it by one leaves the codes valid, so only
  // the check can refuse this image.
  bad_check.back() = static_cast<char>(bad_check.back() + 1);
  std::string above_4095(lutcore::k1DImageBytes, '\0');
  // Byte 1 is the high byte of the first code: 0x10 * 256 = 4096, one above the largest code.
  above_4095[1] = 0x10;  // red entry 0 = 4096

  EXPECT_FALSE(sim::write_lut3d_image(dir.path(), bad_check, &error));
  EXPECT_NE(error.find("check byte"), std::string::npos) << error;
  EXPECT_FALSE(sim::write_lut3d_image(dir.path(), halving_image().substr(1), &error));
  EXPECT_FALSE(sim::write_lut1d_image(dir.path(), above_4095, &error));
  // A stored level must be above 0, which is stricter than measure(), where 0 is accepted.
  EXPECT_FALSE(sim::write_backlight(dir.path(), 0.0, &error));
  EXPECT_FALSE(sim::write_backlight(dir.path(), 1.5, &error));
  // One entry short of the 1024 that a table needs.
  EXPECT_FALSE(sim::write_white_balance(dir.path(), std::vector<LutEntry>(1023, LutEntry{1, 1, 1}), &error));
  EXPECT_FALSE(sim::write_white_balance(dir.path(), flat_table(4096), &error));
  // A stored patch holds whole codes only, although measure() itself takes fractional ones.
  EXPECT_FALSE(sim::write_patch(dir.path(), {0.5, 0, 0}, &error));
  EXPECT_FALSE(sim::write_patch(dir.path(), {4096, 0, 0}, &error));
  EXPECT_FALSE(sim::write_patch(dir.path(), {-1, 0, 0}, &error));
  EXPECT_FALSE(sim::write_unit("", 1, &error));
  EXPECT_NE(error.find("PVS_SIM_DIR"), std::string::npos) << error;

  EXPECT_EQ(testsupport::read_file(dir.file("Lut3D.bin")), halving_image());
  // The listing shows that the refused writes created no other items and left no temporary files
  // behind.
  EXPECT_EQ(testsupport::list_dir(dir.path()), std::vector<std::string>{"Lut3D.bin"});
}

TEST(DisplayState, AMalformedItemIsRefusedNamingItsFile) {
  // Each content breaks one rule of its file. 4294967296 is one past the largest 32-bit number,
  // and the entries with a surplus line show that a valid start does not excuse what follows it.
  const struct {
    const char* file;
    const char* content;
  } cases[] = {
      {"Unit.txt", "-1\n"},           {"Unit.txt", "4294967296\n"}, {"Unit.txt", "1\n2\n"},
      {"Power.txt", "on\n"},          {"Backlight.txt", "0\n"},     {"Lut3D.bin", "1,2,3\n"},
      {"Lut1D.bin", "short"},         {"WhiteBalance.csv", "1,2,3\n"}, {"Patch.txt", "1,2\n"},
      {"Patch.txt", "1,2,3\n4,5,6\n"},
  };
  for (const auto& c : cases) {
    // A new folder for each case, so the malformed file is the only one present and an earlier
    // case cannot cause the failure.
    testsupport::TempDir dir;
    dir.write(c.file, c.content);
    DisplayState state;
    // A marker that none of the files contains; if it survives, the failed read did not store a
    // unit number on its way.
    state.unit = 77;
    std::string error;
    EXPECT_FALSE(sim::read_display_state(dir.path(), &state, &error)) << c.file << " " << c.content;
    EXPECT_NE(error.find(c.file), std::string::npos) << error;
    EXPECT_EQ(state.unit, 77u) << c.file;  // untouched
  }
}

TEST(DisplayState, TheDisplayEmitsWhatThePanelModelShowsThroughItsState) {
  DisplayState state;
  state.unit = 3;
  state.backlight = 0.25;
  state.luts.white_balance = flat_table(3000);
  state.patch = {4095, 1024, 512};
  // The same state built by hand for the panel model. The results are compared with ==, so the
  // display must go through the same arithmetic and not just come close.
  sim::VirtualPanel panel;
  panel.params = sim::unit_panel(3);
  panel.luts.white_balance = flat_table(3000);
  panel.backlight = 0.25;
  const Xyz expected = sim::measure(panel, {4095, 1024, 512});
  const Xyz shown = sim::display_emission(state);
  EXPECT_EQ(shown.X, expected.X);
  EXPECT_EQ(shown.Y, expected.Y);
  EXPECT_EQ(shown.Z, expected.Z);
  EXPECT_GT(shown.Y, 0.0);

  state.power = false;
  const Xyz dark = sim::display_emission(state);
  // Power off means no light at all, not even the black level that a lit panel emits for a patch
  // of zeros.
  EXPECT_EQ(dark.X + dark.Y + dark.Z, 0.0);
}

}  // namespace
