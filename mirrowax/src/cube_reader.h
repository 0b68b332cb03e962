#pragma once
// The .cube text reader: the only place that parses a cube file.
//
// Dialect: '#' starts a comment anywhere in a line; blank lines are skipped; LF, CR LF or CR
// line ends; the keywords TITLE, DOMAIN_MIN, DOMAIN_MAX, LUT_1D_SIZE, LUT_3D_SIZE,
// LUT_1D_INPUT_RANGE and LUT_3D_INPUT_RANGE in any order, also after data (a later line wins);
// every other line is a data row of three numbers, counted only after a size keyword. A file
// holding both tables lists the 1D rows first. Counts and value ranges are not checked here.
#include <string>

#include "cube_info.h"
#include "mirrowax/mirrowax.h"
#include "rgb_table.h"

namespace mirrowax {

// Removes leading spaces, tabs and full-width spaces (0x81 0x40 in the Japanese code page,
// E3 80 80 in UTF-8).
void TrimLeft(std::string& text);

// Reads `path` into `info` (which the caller constructs at its not-given values) and `flags`
// ([has1D, has3D]). With `withData` 1 the data rows go to `rows` in file order; with 0 `rows`
// becomes one row holding a single 0.0. Returns 0; -1 on an unexpected failure, -2 when the
// file cannot be opened, -3 for a data row with fewer than three numbers (message names the
// line).
int Read_CubeFile(std::string path, CubeInfo& info, int withData, Flags& flags, Rows& rows,
                  std::string& message);

// Read_CubeFile with the data rows in one block (every data row holds three values); with
// `withData` 0 no row is kept.
int read_cube_table(const std::string& path, CubeInfo& info, int withData, Flags& flags,
                    RgbTable& rows, std::string& message);

}  // namespace mirrowax
