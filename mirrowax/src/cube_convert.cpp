#include "cube_convert.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "cube_analysis.h"
#include "hdr_curve.h"
#include "interp.h"
#include "lutcore/grid17.h"
#include "messages.h"
#include "mirrowax/mirrowax.h"

namespace mirrowax {
namespace {

static_assert(kLatticeRows == static_cast<size_t>(lutcore::kNodes));

// Three per-channel curves over one abscissa.
struct Curve3 {
  std::vector<double> x;
  std::array<std::vector<double>, 3> y;
};

Curve3 curve_of(std::vector<double> x, const RgbTable& values) {
  Curve3 curve{std::move(x), {}};
  for (size_t c = 0; c < 3; ++c) {
    curve.y[c].reserve(values.size());
    for (const Rgb& v : values) curve.y[c].push_back(v[c]);
  }
  return curve;
}

// Channel c of the curve at x, limited to 0..1 (every 1D step of the conversion is).
double sample(const Curve3& curve, size_t c, double x) {
  return clamp01(interp1_at(curve.x, curve.y[c], x));
}

Rgb clamped(const Rgb& v) { return {clamp01(v[0]), clamp01(v[1]), clamp01(v[2])}; }

// A current table must be empty (identity) or `count` rows of at least three values.
bool table_shape_ok(const Rows& rows, size_t count, const char* name, std::string& message) {
  bool ok = rows.empty() || rows.size() == count;
  for (size_t i = 0; ok && i < rows.size(); ++i) ok = rows[i].size() >= 3;
  if (!ok) message = format(msg::kTableShape, name, static_cast<int>(count), rows.size());
  return ok;
}

bool check_points_ok(const Rows& points, std::string& message) {
  for (size_t i = 0; i < points.size(); ++i) {
    if (points[i].size() < 3) {
      message = format(msg::kCheckPointShape, i + 1, points[i].size());
      return false;
    }
  }
  return true;
}

// Everything the conversion reads, resolved: identity where the caller gave nothing.
struct Inputs {
  std::vector<double> signal;   // g: the 1D LUT's input grid
  std::vector<double> lattice;  // h: the 17-level axis of the display's 3D LUT
  RgbTable lattice_points;
  bool has_1d = false;
  bool has_3d = false;
  Curve3 cube_1d;    // the cube's 1D table on its own abscissa
  RgbTable cube_3d;  // the cube's 3D table, blue fastest
  std::vector<double> cube_3d_axis;
  Curve3 hdr;           // the HDR transfer curve on g
  Curve3 current_1d;    // U on g
  RgbTable current_3d;  // W on the lattice
};

// The per-channel chain after the cube: HDR curve, then the display's current 1D curve.
double chain(const Inputs& in, size_t c, double x) {
  return sample(in.current_1d, c, sample(in.hdr, c, x));
}

Rgb chain(const Inputs& in, const Rgb& v) {
  return {chain(in, 0, v[0]), chain(in, 1, v[1]), chain(in, 2, v[2])};
}

RgbTable identity_1d(const Inputs& in) {
  RgbTable out;
  out.reserve(in.signal.size());
  for (double s : in.signal) out.push_back({s, s, s});
  return out;
}

// 1D table alone: new 1D = current 1D . HDR . cube 1D.
RgbTable new_1d_from_cube_1d(const Inputs& in) {
  RgbTable out(in.signal.size());
  for (size_t j = 0; j < in.signal.size(); ++j) {
    for (size_t c = 0; c < 3; ++c) out[j][c] = chain(in, c, sample(in.cube_1d, c, in.signal[j]));
  }
  return out;
}

// 3D table (after the 1D table when there is one): new 3D = current 3D . current 1D . HDR .
// cube 3D (. cube 1D) at every lattice point.
RgbTable new_3d_from_cube(const Inputs& in) {
  RgbTable out;
  out.reserve(in.lattice_points.size());
  for (const Rgb& p : in.lattice_points) {
    Rgb k = p;
    if (in.has_1d) {
      for (size_t c = 0; c < 3; ++c) k[c] = sample(in.cube_1d, c, p[c]);
    }
    const Rgb cube = clamped(TetraInterp(in.cube_3d, in.cube_3d_axis, k));
    out.push_back(clamped(TetraInterp(in.current_3d, in.lattice, chain(in, cube))));
  }
  return out;
}

// Grey-axis variant: the cube's response along its grey axis as a per-channel 1D LUT,
// new 1D = current 1D . HDR . grey(cube 3D) (. cube 1D).
RgbTable new_1d_from_grey_axis(const Inputs& in) {
  std::vector<double> ramp = unit_axis(kGreyRampPoints);
  RgbTable response;
  response.reserve(ramp.size());
  for (double x : ramp) {
    response.push_back(clamped(TetraInterp(in.cube_3d, in.cube_3d_axis, {x, x, x})));
  }
  const Curve3 grey = curve_of(std::move(ramp), response);

  RgbTable out(in.signal.size());
  for (size_t j = 0; j < in.signal.size(); ++j) {
    for (size_t c = 0; c < 3; ++c) {
      const double x = in.has_1d ? sample(in.cube_1d, c, in.signal[j]) : in.signal[j];
      out[j][c] = chain(in, c, sample(grey, c, x));
    }
  }
  return out;
}

// What the new tables give each check point: 1D LUT per channel, then the 3D LUT.
Rows check_results(const Inputs& in, const RgbTable& new_1d, const RgbTable& new_3d,
                   const Rows& points) {
  if (points.empty()) return Rows{{0.0}};
  const Curve3 lut_1d = curve_of(in.signal, new_1d);
  Rows out;
  out.reserve(points.size());
  for (const auto& q : points) {
    Rgb v{};
    for (size_t c = 0; c < 3; ++c) v[c] = sample(lut_1d, c, clamp01(q[c]));
    const Rgb r = clamped(TetraInterp(new_3d, in.lattice, v));
    out.push_back({r[0], r[1], r[2]});
  }
  return out;
}

// Loads the cube tables and the HDR curve and resolves the current tables. 0, or the code of
// the failing step.
int load_inputs(const std::string& path1D, const std::string& path3D, const Rows& current1D,
                const Rows& current3D, const HdrCurveSettings& settings, Inputs& in,
                std::string& message) {
  CubeInfo info;
  RgbTable table_1d;
  RgbTable table_3d;
  const int loaded = analyze_get_tables(path1D, path3D, info, table_1d, table_3d, message);
  if (loaded < 0) return loaded - 1;
  Rows hdr_rows;
  const int hdr = Gen_HDR_HLG_PQ(settings, hdr_rows, message);
  if (hdr < 0) return hdr - 54;

  in.signal = signal_grid();
  in.lattice = unit_axis(kLatticeLevels);
  in.lattice_points = MeshGrid3(in.lattice, in.lattice, in.lattice);
  in.has_1d = !table_1d.empty();
  in.has_3d = !table_3d.empty();
  if (!in.has_1d && !in.has_3d) {
    message = msg::kNoCubeTable;
    return kConvertNoTable;
  }
  if (in.has_1d) in.cube_1d = curve_of(unit_axis(table_1d.size()), table_1d);
  if (in.has_3d) {
    const double n = std::round(std::cbrt(static_cast<double>(table_3d.size())));
    in.cube_3d = std::move(table_3d);
    in.cube_3d_axis = unit_axis(static_cast<size_t>(n));
  }
  in.hdr = curve_of(in.signal, table_of(hdr_rows));
  in.current_1d = curve_of(in.signal, current1D.empty() ? identity_1d(in) : table_of(current1D));
  in.current_3d = current3D.empty() ? in.lattice_points : table_of(current3D);
  return 0;
}

int convert(const std::string& path1D, const std::string& path3D, const Rows& current1D,
            const Rows& current3D, const Rows& checkPoints, const HdrCurveSettings& settings,
            int mode, Rows& new1D, Rows& new3D, Rows& checkResults, std::string& message) {
  if (!table_shape_ok(current1D, kLut1DRows, "current1D", message) ||
      !table_shape_ok(current3D, kLatticeRows, "current3D", message) ||
      !check_points_ok(checkPoints, message)) {
    return kConvertBadArgument;
  }
  Inputs in;
  const int loaded = load_inputs(path1D, path3D, current1D, current3D, settings, in, message);
  if (loaded < 0) return loaded;

  const int m1 = static_cast<int>(in.cube_1d.x.size());
  const int n = static_cast<int>(in.cube_3d_axis.size());
  RgbTable lut_1d;
  RgbTable lut_3d;
  if (!in.has_3d) {
    message = format(msg::kSize1D, m1);
    lut_1d = new_1d_from_cube_1d(in);
    lut_3d = in.current_3d;
  } else {
    message = in.has_1d ? format(msg::kSizeBoth, m1, n) : format(msg::kSize3D, n);
    if (mode == 0) {
      lut_1d = identity_1d(in);
      lut_3d = new_3d_from_cube(in);
    } else {
      lut_1d = new_1d_from_grey_axis(in);
      lut_3d = in.current_3d;
    }
  }
  Rows results = check_results(in, lut_1d, lut_3d, checkPoints);
  Rows rows_1d = rows_of(lut_1d);
  Rows rows_3d = rows_of(lut_3d);
  // The caller's lists change only on success.
  new1D = std::move(rows_1d);
  new3D = std::move(rows_3d);
  checkResults = std::move(results);
  return 0;
}

}  // namespace
}  // namespace mirrowax

int Gen_NewL1DL3D_Cube(std::string path1D, std::string path3D, mirrowax::Rows current1D,
                       mirrowax::Rows current3D, mirrowax::Rows checkPoints,
                       HdrCurveSettings settings, int mode, mirrowax::Rows& new1D,
                       mirrowax::Rows& new3D, mirrowax::Rows& checkResults, std::string& message) {
  using namespace mirrowax;
  message.clear();
  return guarded(message, msg::kConvertUnexpected, [&] {
    return convert(path1D, path3D, current1D, current3D, checkPoints, settings, mode, new1D, new3D,
                   checkResults, message);
  });
}
