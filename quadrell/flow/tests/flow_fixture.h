#pragma once
// Realistic tables for the generator tests, made from a small display model: per-channel
// power curve, a primaries matrix and a black level.
#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/temp_dir.h"

namespace flowtest {

struct Display {
  double gamma[3];
  double primaries[3][3];  // column c: XYZ of channel c at full drive
  double black[3];
};

// A reference panel (the Base3D model) and a second panel that deviates from it (the
// display being calibrated).
Display reference_display();
Display measured_display();
Display target_display();  // the wanted colour space, white about 150 cd/m2

// XYZ shown for 12-bit codes.
void display_xyz(const Display& d, double r, double g, double b, double out[3]);

using Table = std::vector<double>;  // n x 3 doubles, row major

Table grid_table(const Display& d);   // 4913 nodes at the grid codes
Table test_colours(const Display& d); // the 125 nodes of the 5^3 sub-grid

inline const double (*rows(const Table& t))[3] {
  return reinterpret_cast<const double(*)[3]>(t.data());
}
inline double (*rows(Table& t))[3] { return reinterpret_cast<double(*)[3]>(t.data()); }

using Lut = std::vector<uint16_t>;  // 4913 x 3 codes
Lut identity_lut();
inline const uint16_t (*rows(const Lut& t))[3] {
  return reinterpret_cast<const uint16_t(*)[3]>(t.data());
}
inline uint16_t (*rows(Lut& t))[3] { return reinterpret_cast<uint16_t(*)[3]>(t.data()); }

// Writes the table as a Base3D file ("X,Y,Z" per line).
std::string base3d_text(const Table& t);

using TempDir = testsupport::TempDir;

}  // namespace flowtest
