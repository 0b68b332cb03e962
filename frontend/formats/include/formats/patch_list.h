#pragma once
// A list of patches to measure, as `vpanel measure --patches` takes it: one line "R,G,B" of
// drive codes per patch, each a plain decimal number 0..4095 (fractions allowed: the virtual
// panel keeps them), at least one line and at most kMaxPatches. Blanks around fields, CR line
// ends and blank lines after the last patch are accepted.
#include <string>
#include <string_view>
#include <vector>

#include "lutcore/patch_codes.h"

namespace formats {

inline constexpr size_t kMaxPatches = 100000;

// A code in the shortest form that reads back as the same number ("%.17g": "4095", "0.5").
std::string format_code(double code);

// One line per patch, each code as format_code writes it.
std::string format_patch_lines(const std::vector<lutcore::CodeTriple>& patches);

bool parse_patch_list(std::string_view text, std::vector<lutcore::CodeTriple>* patches, std::string* error);
// The same for a file; the error names the file.
bool read_patch_list_file(const std::string& path, std::vector<lutcore::CodeTriple>* patches,
                          std::string* error);

}  // namespace formats
