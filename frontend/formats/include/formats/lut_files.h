#pragma once
// Reading the LUTs that a display is given: a 3D LUT as the text of "3DLUT01.csv" (4913
// lines R,G,B in 17-grid order) or as the 29479-byte image; a 1D LUT as the text of
// "1DLUT.csv" (1024 lines R,G,B) or as the 6144-byte image; the display's white-balance table
// as 1024 lines R,G,B of text ("PanelWB.csv"). Codes must be integers 0..4095; an image's
// check byte must be right. Failures leave the output untouched and say where.
#include <string>
#include <string_view>
#include <vector>

#include "lutcore/patch_codes.h"

namespace formats {

using lutcore::LutEntry;

bool parse_lut3d(std::string_view bytes, std::vector<LutEntry>* lut, std::string* error);
bool parse_lut1d(std::string_view bytes, std::vector<LutEntry>* lut, std::string* error);

// Images only: exactly the image's size (the bytes a display keeps in its LUT memory).
bool parse_lut3d_image(std::string_view bytes, std::vector<LutEntry>* lut, std::string* error);
bool parse_lut1d_image(std::string_view bytes, std::vector<LutEntry>* lut, std::string* error);

// The converse: the image of a 4913-entry 3D LUT (17-grid order) or of a 1024-entry 1D LUT, check
// byte included. A table of another size is a caller's error (std::length_error).
std::string format_lut3d_image(const std::vector<LutEntry>& lut);
std::string format_lut1d_image(const std::vector<LutEntry>& lut);

// Exactly `rows` lines of three codes 0..4095, "R,G,B": the text form of every table here.
bool parse_code_rows(std::string_view text, size_t rows, std::vector<LutEntry>* table,
                     std::string* error);

// The same for a file; the error names the file.
bool read_lut3d_file(const std::string& path, std::vector<LutEntry>* lut, std::string* error);
bool read_lut1d_file(const std::string& path, std::vector<LutEntry>* lut, std::string* error);

// The white-balance table as "PanelWB.csv" holds it: text only. (Over its serial line the
// display takes it in the form of a 1D-LUT image, parse_lut1d_image.)
bool parse_white_balance(std::string_view bytes, std::vector<LutEntry>* table, std::string* error);
bool read_white_balance_file(const std::string& path, std::vector<LutEntry>* table,
                             std::string* error);

// One line "R,G,B" of decimal codes per entry, line feed after every line: the text form of
// every table above.
std::string format_code_lines(const std::vector<LutEntry>& table);

}  // namespace formats
