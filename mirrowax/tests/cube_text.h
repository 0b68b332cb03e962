#pragma once
// Builders of .cube file text for tests.
#include <cstdio>
#include <functional>
#include <string>

namespace mirrowax_test {

inline std::string row_text(double r, double g, double b) {
  char line[96];
  std::snprintf(line, sizeof line, "%.6f %.6f %.6f\n", r, g, b);
  return line;
}

// A 3D table of n points per axis in file order (red fastest), each entry f(r, g, b) of the
// lattice coordinates r/(n-1), g/(n-1), b/(n-1).
inline std::string cube_3d_rows(int n,
                                const std::function<std::string(double, double, double)>& f) {
  std::string text;
  const double last = n - 1;
  for (int b = 0; b < n; ++b) {
    for (int g = 0; g < n; ++g) {
      for (int r = 0; r < n; ++r) text += f(r / last, g / last, b / last);
    }
  }
  return text;
}

inline std::string identity_3d_rows(int n) { return cube_3d_rows(n, row_text); }

inline std::string identity_3d_cube(int n) {
  return "LUT_3D_SIZE " + std::to_string(n) + "\n" + identity_3d_rows(n);
}

// A 1D table of n entries, entry i = f(i / (n - 1)) on all three channels.
inline std::string cube_1d_rows(int n, const std::function<double(double)>& f) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    const double v = f(static_cast<double>(i) / (n - 1));
    text += row_text(v, v, v);
  }
  return text;
}

}  // namespace mirrowax_test
