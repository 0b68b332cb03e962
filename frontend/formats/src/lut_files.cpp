/*
 * Turns the bytes of 3D LUTs, 1D LUTs and white-balance tables into entries of three codes
 * 0..4095, and entries back into images or text. The general LUT parsers choose between text and
 * image by size and control bytes, while the image-only ones insist on the exact size and then
 * share the same image readers. All text goes through one row reader, given the number of rows.
 * Image tables are built locally and moved out at the end, so a refused code leaves the caller's
 * table as it was.
 */
#include "formats/lut_files.h"

#include <cstdio>
#include <stdexcept>

#include "lutcore/grid17.h"
#include "lutcore/lut_image.h"
#include "formats/text_table.h"

namespace formats {
namespace {

// The image formatters view the vector's storage as rows of three uint16_t; padding inside an
// entry would shift the codes of every later row.
static_assert(sizeof(LutEntry) == 3 * sizeof(uint16_t), "a table entry is three codes, as the image packing reads them");

using text_table::looks_binary;

// Low byte first: FF 0F gives 255 + 256 * 15 = 4095. The casts matter where char is signed, as FF
// would otherwise count as -1. The caller must ensure that at + 1 lies inside the bytes.
unsigned get_u16(std::string_view bytes, size_t at) {
  return static_cast<unsigned char>(bytes[at]) + 256u * static_cast<unsigned char>(bytes[at + 1]);
}

// A decimal code 0..4095; false for anything else.
bool parse_code(std::string_view field, uint16_t* code) {
  // Five digits at most keep the value below 100000, so it cannot overflow; leading zeros such as
  // "00012" are accepted within that length.
  if (field.empty() || field.size() > 5) return false;
  unsigned value = 0;
  for (const char ch : field) {
    if (ch < '0' || ch > '9') return false;
    value = value * 10 + static_cast<unsigned>(ch - '0');
  }
  if (value > static_cast<unsigned>(lutcore::kMaxCode)) return false;
  *code = static_cast<uint16_t>(value);
  return true;
}

// Exactly `rows` lines of three codes; blank lines may follow them.
bool parse_text_rows(std::string_view text, size_t rows, std::vector<LutEntry>* out,
                     std::string* error) {
  return text_table::parse_rows(text, rows, "codes", "expected three codes 0..4095 R,G,B", parse_code,
                                out, error);
}

// Needs exactly kImageBytes bytes, which both callers have checked, because the check byte and the
// planes are read without a bounds test.
bool parse_image3d(std::string_view bytes, std::vector<LutEntry>* out, std::string* error) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const uint8_t check = lutcore::image_check_byte(data);
  if (data[lutcore::kImageDataBytes] != check) {
    *error = "LUT image check byte is " + std::to_string(data[lutcore::kImageDataBytes]) +
             ", expected " + std::to_string(check);
    return false;
  }
  std::vector<LutEntry> table(lutcore::kNodes);
  for (int node = 0; node < lutcore::kNodes; ++node) {
    // Each channel has its own plane, and a node sits at the same offset in all three: its plane
    // position, doubled because a code takes two bytes.
    const size_t at = 2 * static_cast<size_t>(lutcore::plane_position(node));
    for (int c = 0; c < 3; ++c) {
      const unsigned value = get_u16(bytes, c * lutcore::kPlaneBytes + at);
      // A matching check byte does not bound the codes: two bytes can hold up to 65535, so each
      // value is tested as well.
      if (value > static_cast<unsigned>(lutcore::kMaxCode)) {
        *error = "LUT image holds code " + std::to_string(value) + " (above 4095) in plane " +
                 std::to_string(c) + " at byte " + std::to_string(c * lutcore::kPlaneBytes + at);
        return false;
      }
      table[node][c] = static_cast<uint16_t>(value);
    }
  }
  *out = std::move(table);
  return true;
}

// Needs exactly k1DImageBytes bytes. One channel's codes all come before the next channel's, and
// no check byte is read, so the range test is the only test of the content.
bool parse_image1d(std::string_view bytes, std::vector<LutEntry>* out, std::string* error) {
  std::vector<LutEntry> table(lutcore::kLut1DEntries);
  for (int c = 0; c < 3; ++c) {
    for (int j = 0; j < lutcore::kLut1DEntries; ++j) {
      // With 1024 entries, c = 1 and j = 0 give 2 * 1024 = 2048, and c = 2 and j = 1023 give 6142,
      // where the last code of the 6144 bytes starts.
      const size_t at = 2 * (static_cast<size_t>(c) * lutcore::kLut1DEntries + j);
      const unsigned value = get_u16(bytes, at);
      if (value > static_cast<unsigned>(lutcore::kMaxCode)) {
        *error = "1D LUT image holds code " + std::to_string(value) + " (above 4095) at byte " +
                 std::to_string(at);
        return false;
      }
      table[j][c] = static_cast<uint16_t>(value);
    }
  }
  *out = std::move(table);
  return true;
}

using Parser = bool (*)(std::string_view, std::vector<LutEntry>*, std::string*);

bool read_with(Parser parse, const std::string& path, std::vector<LutEntry>* lut,
               std::string* error) {
  std::string bytes;
  if (!text_table::read_file(path, "a LUT file", &bytes, error)) return false;
  if (!parse(bytes, lut, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

}  // namespace

bool parse_lut3d(std::string_view bytes, std::vector<LutEntry>* lut, std::string* error) {
  // Size alone cannot decide: 4913 lines of "0,0,0" take 29478 bytes, and a single two-digit code
  // makes that 29479, the image's size. A valid code's high byte is 0..15, and of those only 9, 10
  // and 13 pass as text, so control bytes point to an image.
  if (bytes.size() == lutcore::kImageBytes && looks_binary(bytes)) {
    return parse_image3d(bytes, lut, error);
  }
  if (looks_binary(bytes)) {
    *error = "neither a 4913-line LUT text nor a " + std::to_string(lutcore::kImageBytes) +
             "-byte LUT image (" + std::to_string(bytes.size()) + " bytes of binary data)";
    return false;
  }
  return parse_text_rows(bytes, lutcore::kNodes, lut, error);
}

bool parse_lut1d(std::string_view bytes, std::vector<LutEntry>* lut, std::string* error) {
  // Here the overlap is exact: 1024 lines of "0,0,0" with their line feeds are 1024 * 6 = 6144
  // bytes. They hold no control byte and so are read as text.
  if (bytes.size() == lutcore::k1DImageBytes && looks_binary(bytes)) {
    return parse_image1d(bytes, lut, error);
  }
  if (looks_binary(bytes)) {
    *error = "neither a 1024-line 1D LUT text nor a " + std::to_string(lutcore::k1DImageBytes) +
             "-byte 1D LUT image (" + std::to_string(bytes.size()) + " bytes of binary data)";
    return false;
  }
  return parse_text_rows(bytes, lutcore::kLut1DEntries, lut, error);
}

bool parse_lut3d_image(std::string_view bytes, std::vector<LutEntry>* lut, std::string* error) {
  if (bytes.size() != lutcore::kImageBytes) {
    *error = "a 3D-LUT image has " + std::to_string(lutcore::kImageBytes) + " bytes, not " +
             std::to_string(bytes.size());
    return false;
  }
  return parse_image3d(bytes, lut, error);
}

bool parse_lut1d_image(std::string_view bytes, std::vector<LutEntry>* lut, std::string* error) {
  if (bytes.size() != lutcore::k1DImageBytes) {
    *error = "a 1D-LUT image has " + std::to_string(lutcore::k1DImageBytes) + " bytes, not " +
             std::to_string(bytes.size());
    return false;
  }
  return parse_image1d(bytes, lut, error);
}

bool parse_code_rows(std::string_view text, size_t rows, std::vector<LutEntry>* table,
                     std::string* error) {
  if (looks_binary(text)) {
    *error = "not a text of codes R,G,B (" + std::to_string(text.size()) + " bytes of binary data)";
    return false;
  }
  return parse_text_rows(text, rows, table, error);
}

bool read_lut3d_file(const std::string& path, std::vector<LutEntry>* lut, std::string* error) {
  return read_with(parse_lut3d, path, lut, error);
}

bool read_lut1d_file(const std::string& path, std::vector<LutEntry>* lut, std::string* error) {
  return read_with(parse_lut1d, path, lut, error);
}

bool parse_white_balance(std::string_view bytes, std::vector<LutEntry>* table, std::string* error) {
  if (looks_binary(bytes)) {
    *error = "not a 1024-line white-balance table text (" + std::to_string(bytes.size()) +
             " bytes of binary data)";
    return false;
  }
  return parse_text_rows(bytes, lutcore::kLut1DEntries, table, error);
}

bool read_white_balance_file(const std::string& path, std::vector<LutEntry>* table,
                             std::string* error) {
  return read_with(parse_white_balance, path, table, error);
}

std::string format_lut3d_image(const std::vector<LutEntry>& lut) {
  // The packing function gets bare pointers and no length, so the number of entries has to be
  // settled before the call.
  if (lut.size() != static_cast<size_t>(lutcore::kNodes)) throw std::length_error("a 3D LUT has 4913 entries");
  std::string image(lutcore::kImageBytes, '\0');
  lutcore::pack_lut_image(reinterpret_cast<const uint16_t(*)[3]>(lut.data()), reinterpret_cast<uint8_t*>(image.data()));
  return image;
}

std::string format_lut1d_image(const std::vector<LutEntry>& lut) {
  if (lut.size() != static_cast<size_t>(lutcore::kLut1DEntries)) throw std::length_error("a 1D LUT has 1024 entries");
  std::string image(lutcore::k1DImageBytes, '\0');
  lutcore::pack_1d_image(reinterpret_cast<const uint16_t(*)[3]>(lut.data()), reinterpret_cast<uint8_t*>(image.data()));
  return image;
}

std::string format_code_lines(const std::vector<LutEntry>& table) {
  std::string text;
  // The longest line a uint16_t allows is "65535,65535,65535", which with line feed and terminator
  // takes 19 bytes.
  char line[32];
  for (const LutEntry& e : table) {
    std::snprintf(line, sizeof line, "%u,%u,%u\n", unsigned{e[0]}, unsigned{e[1]}, unsigned{e[2]});
    text += line;
  }
  return text;
}

}  // namespace formats
