/*
 * Checks the readers and writers of 3D LUTs (4913 entries), 1D LUTs (1024 entries) and
 * white-balance tables, as text and as packed images. Scattered sample codes are turned into text
 * or into an image by local helpers, parsed, and compared with the table they came from. The
 * refusal tests spoil one detail of a good input, then look for a fragment of the message and for
 * an output vector that kept its size. The expected images come straight from the lutcore packers,
 * so the formats functions are compared with those and not with themselves.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "lutcore/lut_image.h"
#include "formats/lut_files.h"

namespace {

using formats::LutEntry;

// Codes scattered over the whole range (a multiplicative hash of the position).
std::vector<LutEntry> sample_lut(size_t rows) {
  std::vector<LutEntry> lut(rows);
  // Starting from the row count gives tables of different sizes different codes, so a mix-up
  // between them shows.
  uint64_t position = rows;
  for (LutEntry& e : lut) {
    // The product wraps at 64 bits and the shift by 52 keeps its top 12 bits, so each code lies in
    // 0..4095.
    for (uint16_t& v : e) v = static_cast<uint16_t>((++position * 0x9E3779B97F4A7C15ULL) >> 52);
  }
  return lut;
}

std::string as_text(const std::vector<LutEntry>& lut) {
  std::string text;
  for (const LutEntry& e : lut) {
    text += std::to_string(e[0]) + "," + std::to_string(e[1]) + "," + std::to_string(e[2]) + "\n";
  }
  return text;
}

std::string as_image3d(const std::vector<LutEntry>& lut) {
  std::vector<uint8_t> image(lutcore::kImageBytes);
  // The packer gets a bare pointer without a length, so the table must already hold the full count
  // of entries. The cast relies on entries being three adjacent 16-bit codes.
  lutcore::pack_lut_image(reinterpret_cast<const uint16_t(*)[3]>(lut.data()), image.data());
  return std::string(image.begin(), image.end());
}

std::string as_image1d(const std::vector<LutEntry>& lut) {
  std::vector<uint8_t> image(lutcore::k1DImageBytes);
  lutcore::pack_1d_image(reinterpret_cast<const uint16_t(*)[3]>(lut.data()), image.data());
  return std::string(image.begin(), image.end());
}

TEST(LutFiles, ReadsTextAndImagesOfBothKinds) {
  const std::vector<LutEntry> lut3d = sample_lut(4913);
  const std::vector<LutEntry> lut1d = sample_lut(1024);
  std::vector<LutEntry> read;
  std::string error;
  // The same parser is given text and then an image, so it has to tell the two apart from the
  // bytes alone.
  ASSERT_TRUE(formats::parse_lut3d(as_text(lut3d), &read, &error)) << error;
  EXPECT_EQ(read, lut3d);
  // The vector still holds the table from the text, so the parser has to replace its content and
  // not append to it.
  ASSERT_TRUE(formats::parse_lut3d(as_image3d(lut3d), &read, &error)) << error;
  EXPECT_EQ(read, lut3d);
  ASSERT_TRUE(formats::parse_lut1d(as_text(lut1d), &read, &error)) << error;
  EXPECT_EQ(read, lut1d);
  ASSERT_TRUE(formats::parse_lut1d(as_image1d(lut1d), &read, &error)) << error;
  EXPECT_EQ(read, lut1d);
  // Windows line ends, blanks around fields and blank lines at the end are accepted.
  std::string crlf;
  // Blanks go before the first field and on both sides of the first comma, and each line ends in
  // CR LF.
  for (const LutEntry& e : lut3d) {
    crlf += " " + std::to_string(e[0]) + " , " + std::to_string(e[1]) + "," + std::to_string(e[2]) + "\r\n";
  }
  ASSERT_TRUE(formats::parse_lut3d(crlf + "\r\n\n", &read, &error)) << error;
  EXPECT_EQ(read, lut3d);
}

TEST(LutFiles, WritesTheImagesTheDisplayKeeps) {
  const std::vector<LutEntry> lut3d = sample_lut(4913);
  const std::vector<LutEntry> lut1d = sample_lut(1024);
  EXPECT_EQ(formats::format_lut3d_image(lut3d), as_image3d(lut3d));
  EXPECT_EQ(formats::format_lut1d_image(lut1d), as_image1d(lut1d));
  std::vector<LutEntry> read;
  std::string error;
  ASSERT_TRUE(formats::parse_lut3d_image(formats::format_lut3d_image(lut3d), &read, &error)) << error;
  EXPECT_EQ(read, lut3d);
  // A table of the other kind's size is never packed past its end.
  EXPECT_THROW(formats::format_lut3d_image(lut1d), std::length_error);
  // The larger table is refused as well, so the size has to match exactly; having enough entries
  // is not sufficient.
  EXPECT_THROW(formats::format_lut1d_image(lut3d), std::length_error);
}

TEST(LutFiles, RejectsMalformedInputAndSaysWhere) {
  const std::string text = as_text(sample_lut(4913));
  std::string bad_check = as_image3d(sample_lut(4913));
  // Flipping the lowest bit of the last byte, the check byte, leaves the codes themselves valid.
  bad_check.back() = static_cast<char>(bad_check.back() ^ 1);
  // With zeros everywhere else, the one code set below is the only one out of range.
  std::string big_code = as_image3d(std::vector<LutEntry>(4913, LutEntry{0, 0, 0}));
  big_code[3] = 0x10;  // plane 0, position 1 (bytes 2 and 3): 4096
  // The check byte is computed again after the change, so the refusal comes from the code and not
  // from a failed check.
  big_code.back() = static_cast<char>(lutcore::image_check_byte(reinterpret_cast<const uint8_t*>(big_code.data())));

  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  const Case cases[] = {
      {"empty", "", "0 lines of codes, expected 4913"},
      {"one line short", text.substr(0, text.rfind('\n', text.size() - 2) + 1), "4912 lines"},
      {"a line too many", text + "1,2,3\n", "more than 4913 lines (line 4914)"},
      {"code above 4095", "4096,0,0\n" + text.substr(text.find('\n') + 1), "line 1: expected three codes"},
      {"two fields", "1,2\n" + text.substr(text.find('\n') + 1), "line 1: expected three codes"},
      {"four fields", "1,2,3,4\n" + text.substr(text.find('\n') + 1), "line 1: expected three codes"},
      {"empty field", "1,,3\n" + text.substr(text.find('\n') + 1), "line 1: expected three codes"},
      {"negative", "-1,2,3\n" + text.substr(text.find('\n') + 1), "line 1: expected three codes"},
      {"real number", "1.5,2,3\n" + text.substr(text.find('\n') + 1), "line 1: expected three codes"},
      {"blank line inside", "\n" + text, "line 1 is empty"},
      {"wrong check byte", bad_check, "check byte"},
      {"code above 4095 in image", big_code, "code 4096 (above 4095) in plane 0 at byte 2"},
      {"short image", bad_check.substr(0, 29478), "neither a 4913-line LUT text nor"},
  };
  for (const Case& c : cases) {
    // Three entries is a size no good LUT has, so any write by a refused parse would show in the
    // size check.
    std::vector<LutEntry> read(3, LutEntry{9, 9, 9});
    std::string error;
    EXPECT_FALSE(formats::parse_lut3d(c.bytes, &read, &error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(read.size(), 3u) << c.what << ": output touched";
  }
  std::vector<LutEntry> read;
  std::string error;
  // Without its first byte the image has the wrong length, and it does not pass for text either.
  EXPECT_FALSE(formats::parse_lut1d(as_image1d(sample_lut(1024)).substr(1), &read, &error));
  EXPECT_NE(error.find("neither a 1024-line 1D LUT text nor"), std::string::npos) << error;
  // The 4913-line text is refused for its length, although each of its lines is well formed.
  EXPECT_FALSE(formats::parse_lut1d(text, &read, &error));  // a 3D LUT is no 1D LUT
  EXPECT_NE(error.find("more than 1024 lines"), std::string::npos) << error;
}

TEST(LutFiles, WhiteBalanceTableIsStrictTextOfTheOneDLutForm) {
  const std::vector<LutEntry> table = sample_lut(1024);
  const std::string text = formats::format_code_lines(table);
  // The first line is spelled out by hand to pin the form R,G,B with plain commas and a bare line
  // feed.
  EXPECT_EQ(text.substr(0, text.find('\n') + 1),
            std::to_string(table[0][0]) + "," + std::to_string(table[0][1]) + "," + std::to_string(table[0][2]) + "\n");
  std::vector<LutEntry> read;
  std::string error;
  ASSERT_TRUE(formats::parse_white_balance(text, &read, &error)) << error;
  EXPECT_EQ(read, table);

  // What is left is 1023 lines: too short alone, and the right length again once a case puts its
  // own first line in front.
  const std::string rest = text.substr(text.find('\n') + 1);
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  // The image case holds the very table that was accepted as text above. parse_lut1d takes such an
  // image, whereas this parser takes text only.
  const Case cases[] = {
      {"one line short", rest, "1023 lines of codes, expected 1024"},
      {"a line too many", text + "0,0,0\n", "more than 1024 lines (line 1025)"},
      {"code above 4095", "0,4096,0\n" + rest, "line 1: expected three codes 0..4095 R,G,B"},
      {"real number", "0,1.0,0\n" + rest, "line 1: expected three codes"},
      {"a 1D LUT image", as_image1d(table), "not a 1024-line white-balance table text"},
      {"a 3D LUT", as_text(sample_lut(4913)), "more than 1024 lines"},
  };
  for (const Case& c : cases) {
    // Two marker entries play the same part here: a refused parse must leave them in place.
    std::vector<LutEntry> untouched(2, LutEntry{7, 7, 7});
    EXPECT_FALSE(formats::parse_white_balance(c.bytes, &untouched, &error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(untouched.size(), 2u) << c.what;
  }
  EXPECT_FALSE(formats::read_white_balance_file("/nonexistent/PanelWB.csv", &read, &error));
  EXPECT_NE(error.find("cannot open /nonexistent/PanelWB.csv"), std::string::npos) << error;
}

TEST(LutFiles, FileErrorsNameTheFile) {
  std::vector<LutEntry> read;
  std::string error;
  EXPECT_FALSE(formats::read_lut3d_file("/nonexistent/3DLUT01.csv", &read, &error));
  EXPECT_NE(error.find("cannot open /nonexistent/3DLUT01.csv"), std::string::npos) << error;
  // A directory can be opened for reading on POSIX systems, so it needs a message of its own apart
  // from the one for a failed open.
  EXPECT_FALSE(formats::read_lut1d_file("/", &read, &error));
  EXPECT_NE(error.find("/ is not a file"), std::string::npos) << error;
}

}  // namespace
