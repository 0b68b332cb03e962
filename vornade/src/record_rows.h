#pragma once
// The record's flat arrays, three values per entry, as the tables of rows that the readers,
// the generator and the LUT image packer take.
#include <cstdint>

namespace vornade {

using Colours = double (*)[3];
using ConstColours = const double (*)[3];
using Lut = uint16_t (*)[3];

inline Colours colours(double* flat) { return reinterpret_cast<Colours>(flat); }
inline ConstColours colours(const double* flat) { return reinterpret_cast<ConstColours>(flat); }
inline Lut lut(uint16_t* flat) { return reinterpret_cast<Lut>(flat); }

}  // namespace vornade
