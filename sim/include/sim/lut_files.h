#pragma once
// Reading the LUTs that a display is given: a 3D LUT as the text of "3DLUT01.csv" (4913
// lines R,G,B in 17-grid order) or as the 29479-byte image; a 1D LUT as the text of
// "1DLUT.csv" (1024 lines R,G,B) or as the 6144-byte image. Codes must be integers 0..4095;
// an image's check byte must be right. Failures leave the output untouched and say where.
#include <string>
#include <string_view>
#include <vector>

#include "sim/panel_luts.h"

namespace sim {

bool parse_lut3d(std::string_view bytes, std::vector<LutEntry>* lut, std::string* error);
bool parse_lut1d(std::string_view bytes, std::vector<LutEntry>* lut, std::string* error);

// The same for a file; the error names the file.
bool read_lut3d_file(const std::string& path, std::vector<LutEntry>* lut, std::string* error);
bool read_lut1d_file(const std::string& path, std::vector<LutEntry>* lut, std::string* error);

}  // namespace sim
