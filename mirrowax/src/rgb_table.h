#pragma once
// A table of colours or codes, three values per entry, kept in one block.
#include <array>
#include <vector>

#include "mirrowax/mirrowax.h"

namespace mirrowax {

using Rgb = std::array<double, 3>;
using RgbTable = std::vector<Rgb>;

// The same entries as rows of three values, as the library's interfaces hand them over.
Rows rows_of(const RgbTable& table);

// The first three values of every row, in one block; every row must hold at least three.
RgbTable table_of(const Rows& rows);

}  // namespace mirrowax
