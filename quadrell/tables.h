#pragma once
// Sizes of the generator's tables. 17^3 tables are indexed (r*17 + g)*17 + b, 33^3 tables
// (a*33 + b)*33 + c. A table of colours is `double[n][3]`, a table of codes
// `uint16_t[n][3]`; the stages of a call take the tables they read and write as arguments.
#include <cstdint>

namespace quadrell {

inline constexpr int kGrid = 17;
inline constexpr int kNodes = 4913;
inline constexpr int kGrid33 = 33;
inline constexpr int kNodes33 = 35937;
inline constexpr int kNodes9 = 729;
inline constexpr int kNodes5 = 125;

using Rows = double (*)[3];
using ConstRows = const double (*)[3];
using CodeRows = uint16_t (*)[3];
using ConstCodeRows = const uint16_t (*)[3];

// Search results on the 33^3 grid in 8-bit code units; the even nodes carry the 17^3
// results (OutCLUT first and second).
struct SearchOutput {
  double first[kNodes33][3];
  double second[kNodes33][3];
};

}  // namespace quadrell
