#pragma once
// What the reader learns from one .cube file's keywords. -1 (sizes) and -1.0 (everything
// else) mean "not given"; a default-constructed record is all not-given.
#include <array>
#include <string>

namespace mirrowax {

inline constexpr double kNotGiven = -1.0;

struct CubeInfo {
  std::string title1D;  // the file's title when it holds a 1D table
  std::string title3D;  // the file's title when it holds a 3D table
  int size1D = -1;      // LUT_1D_SIZE
  int size3D = -1;      // LUT_3D_SIZE
  std::array<double, 3> ratio1D{kNotGiven, kNotGiven, kNotGiven};    // domain min / max, 1D
  std::array<double, 3> ratio3D{kNotGiven, kNotGiven, kNotGiven};    // domain min / max, 3D
  std::array<double, 3> domainMin{kNotGiven, kNotGiven, kNotGiven};  // DOMAIN_MIN
  std::array<double, 3> domainMax{kNotGiven, kNotGiven, kNotGiven};  // DOMAIN_MAX
  std::array<double, 2> inputRange1D{kNotGiven, kNotGiven};          // LUT_1D_INPUT_RANGE min, max
  std::array<double, 2> inputRange3D{kNotGiven, kNotGiven};          // LUT_3D_INPUT_RANGE min, max
};

}  // namespace mirrowax
