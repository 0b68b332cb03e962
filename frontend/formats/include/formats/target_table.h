#pragma once
// Reading a target table as the driver writes it ("Target3D.txt"): 4913 lines X,Y,Z of
// decimal numbers in 17-grid order, one target colour per grid node, in cd/m2. Strict like the
// LUT readers: exact line count, three finite numbers per line, errors naming the line.
#include <string>
#include <string_view>
#include <vector>

#include "lutcore/colour.h"

namespace formats {

bool parse_target_table(std::string_view bytes, std::vector<lutcore::Xyz>* table, std::string* error);

// The same for a file; the error names the file.
bool read_target_table_file(const std::string& path, std::vector<lutcore::Xyz>* table, std::string* error);

// The text of a measurement file ("MeasureAdjustColor.csv"): one line "X,Y,Z" per colour,
// "%f" each, line feed after every line.
std::string format_xyz_lines(const std::vector<lutcore::Xyz>& colours);

}  // namespace formats
