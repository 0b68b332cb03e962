#include "cube_analysis.h"

#include <cstdint>

#include "cube_reader.h"
#include "messages.h"

namespace mirrowax {
namespace {

struct Domain {
  std::array<double, 3> min{};
  std::array<double, 3> max{};
};

enum class Kind { k1D, k3D };

// How a caller reports the failures of one domain resolution.
struct DomainCodes {
  int range_offset;  // added to Get_MinMax_Range's code
  int unusable;      // a maximum that is not above 0, or a minimum not below its maximum
};

// One minimum or maximum: the DOMAIN_ value when given (and then the input-range value, when
// given too, must match it exactly), else the input-range value, else the default.
int resolve_bound(const std::array<double, 3>& domain, double range, double fallback,
                  int conflict_code, const char* conflict_text, std::array<double, 3>& out,
                  std::string& message) {
  if (domain[0] != kNotGiven) {
    if (range != kNotGiven) {
      for (double value : domain) {
        if (value != range) {
          message = format(conflict_text, value, range);
          return conflict_code;
        }
      }
    }
    out = domain;
  } else {
    const double value = range != kNotGiven ? range : fallback;
    out = {value, value, value};
  }
  return 0;
}

// Resolves the domain of one table of `info`; 0 or the failure mapped by `codes`.
int resolve_domain(const CubeInfo& info, Kind kind, const DomainCodes& codes, Domain& domain,
                   std::string& message) {
  const auto& range = kind == Kind::k1D ? info.inputRange1D : info.inputRange3D;
  const int result =
      Get_MinMax_Range(info.domainMin, info.domainMax, range, domain.min, domain.max, message);
  if (result < 0) return result + codes.range_offset;
  // Values are divided by the maximum: it has to be above 0, and above the minimum for the
  // domain to hold any value at all.
  for (double maximum : domain.max) {
    if (!(maximum > 0.0)) {
      message = format(msg::kDomainMaxNotPositive, maximum);
      return codes.unusable;
    }
  }
  for (int c = 0; c < 3; ++c) {
    if (!(domain.min[c] < domain.max[c])) {
      message = format(msg::kDomainMinNotBelowMax, domain.min[c], domain.max[c]);
      return codes.unusable;
    }
  }
  return 0;
}

// false (with the message) when a stated size lies outside what the conversion can use.
bool sizes_usable(const CubeInfo& info, std::string& message) {
  const struct {
    int size;
    const char* keyword;
    int maximum;
  } sizes[] = {{info.size1D, "LUT_1D_SIZE", kMax1DSize}, {info.size3D, "LUT_3D_SIZE", kMax3DSize}};
  for (const auto& s : sizes) {
    if (s.size != -1 && (s.size < kMinTableSize || s.size > s.maximum)) {
      message = format(msg::kSizeOutOfRange, s.keyword, s.size, kMinTableSize, s.maximum);
      return false;
    }
  }
  return true;
}

std::array<double, 3> ratios(const Domain& domain) {
  std::array<double, 3> ratio{};
  for (int c = 0; c < 3; ++c) ratio[c] = domain.min[c] / domain.max[c];
  return ratio;
}

// Divides rows [first, first + count) of `rows` by the channel maxima in place, channel by
// channel; a value above its maximum fails with `above_code`, named by its row in the block.
int normalise_block(RgbTable& rows, size_t first, size_t count, const Domain& domain,
                    int above_code, const char* above_text, std::string& message) {
  for (size_t c = 0; c < 3; ++c) {
    for (size_t j = first; j < first + count; ++j) {
      const double value = rows[j][c];
      if (value > domain.max[c]) {
        message = format(above_text, static_cast<int>(j - first + 1), static_cast<int>(c + 1),
                         domain.max[c], value);
        return above_code;
      }
      rows[j][c] = value / domain.max[c];
    }
  }
  return 0;
}

// The file lists the 3D entry for lattice position (r, g, b) at row r + N*g + N*N*b (red
// fastest); the table keeps it at N*N*r + N*g + b (blue fastest). Moves the rows
// [first, first + N^3) of `rows` into that order.
RgbTable blue_fastest(const RgbTable& rows, size_t first, size_t n) {
  RgbTable out(n * n * n);
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = rows[first + i / (n * n) + n * ((i / n) % n) + n * n * (i % n)];
  }
  return out;
}

// Result codes of AnalyzeGet_CubeFile for one combination of tables.
struct GetCodes {
  int fewer_rows;
  int more_rows;
  DomainCodes domain_1d;
  DomainCodes domain_3d;
  int above_1d;
  int above_3d;
};
constexpr int kGetSizeUnusable = -26;
constexpr int kGetDomainUnusable = -27;
constexpr GetCodes kGetBoth{-4, -5, {-5, kGetDomainUnusable}, {-8, kGetDomainUnusable}, -12, -13};
constexpr GetCodes kGet1D{-14, -15, {-15, kGetDomainUnusable}, {0, 0}, -19, 0};
constexpr GetCodes kGet3D{-20, -21, {0, 0}, {-21, kGetDomainUnusable}, 0, -25};

int analyze_get(const std::string& path, CubeInfo& info, RgbTable& table1D, RgbTable& table3D,
                std::string& message) {
  table1D.clear();
  table3D.clear();
  Flags flags;
  RgbTable rows;
  const int read = read_cube_table(path, info, 1, flags, rows, message);
  if (read < 0) return read;
  const bool has_1d = info.size1D != -1;
  const bool has_3d = info.size3D != -1;
  if (!has_1d && !has_3d) return 0;
  if (!sizes_usable(info, message)) return kGetSizeUnusable;

  const GetCodes& codes = has_1d && has_3d ? kGetBoth : has_1d ? kGet1D : kGet3D;
  const size_t rows_1d = has_1d ? static_cast<size_t>(info.size1D) : 0;
  const size_t n = has_3d ? static_cast<size_t>(info.size3D) : 0;
  const size_t expected = rows_1d + n * n * n;
  if (rows.size() != expected) {
    const bool fewer = rows.size() < expected;
    message = format(fewer ? msg::kFewerRows : msg::kMoreRows, static_cast<int>(expected),
                     static_cast<int>(rows.size()));
    return fewer ? codes.fewer_rows : codes.more_rows;
  }

  Domain domain_1d;
  Domain domain_3d;
  if (has_1d) {
    const int r = resolve_domain(info, Kind::k1D, codes.domain_1d, domain_1d, message);
    if (r < 0) return r;
  }
  if (has_3d) {
    const int r = resolve_domain(info, Kind::k3D, codes.domain_3d, domain_3d, message);
    if (r < 0) return r;
  }
  if (has_1d) info.ratio1D = ratios(domain_1d);
  if (has_3d) info.ratio3D = ratios(domain_3d);

  if (has_1d) {
    const int r =
        normalise_block(rows, 0, rows_1d, domain_1d, codes.above_1d, msg::kAbove1D, message);
    if (r < 0) return r;
  }
  if (has_3d) {
    const int r = normalise_block(rows, rows_1d, n * n * n, domain_3d, codes.above_3d,
                                  msg::kAbove3D, message);
    if (r < 0) return r;
    table3D = blue_fastest(rows, rows_1d, n);
  }
  if (has_1d) {
    rows.resize(rows_1d);
    table1D = std::move(rows);
  }
  return 0;
}

// Result codes of Analyze_CubeFile for one table of one combination.
constexpr int kCheckSizeUnusable = -15;
constexpr int kCheckDomainUnusable = -16;
constexpr DomainCodes kCheckBoth1D{-2, kCheckDomainUnusable};
constexpr DomainCodes kCheckBoth3D{-5, kCheckDomainUnusable};
constexpr DomainCodes kCheck1D{-8, kCheckDomainUnusable};
constexpr DomainCodes kCheck3D{-11, kCheckDomainUnusable};

int analyze(const std::string& path, Flags& flags, std::string& message) {
  CubeInfo info;
  RgbTable unused;
  const int read = read_cube_table(path, info, 0, flags, unused, message);
  if (read < 0) return read;
  const bool has_1d = info.size1D != -1;
  const bool has_3d = info.size3D != -1;
  if (!has_1d && !has_3d) return 0;
  if (!sizes_usable(info, message)) return kCheckSizeUnusable;
  Domain domain;
  if (has_1d) {
    const int r =
        resolve_domain(info, Kind::k1D, has_3d ? kCheckBoth1D : kCheck1D, domain, message);
    if (r < 0) return r;
  }
  if (has_3d) {
    const int r =
        resolve_domain(info, Kind::k3D, has_1d ? kCheckBoth3D : kCheck3D, domain, message);
    if (r < 0) return r;
  }
  return 0;
}

constexpr int kNo1DTable = -27;
constexpr int kNo3DTable = -53;

// analyze_get as AnalyzeGet_CubeFile runs it: message cleared, exceptions turned into a code.
int analyze_get_guarded(const std::string& path, CubeInfo& info, RgbTable& table1D,
                        RgbTable& table3D, std::string& message) {
  message.clear();
  return guarded(message, msg::kAnalyzeGetUnexpected,
                 [&] { return analyze_get(path, info, table1D, table3D, message); });
}

int analyze_get_pair(const std::string& path1D, const std::string& path3D, CubeInfo& info,
                     RgbTable& table1D, RgbTable& table3D, std::string& message) {
  info = CubeInfo{};
  table1D.clear();
  table3D.clear();
  RgbTable unused;
  if (!path1D.empty()) {
    CubeInfo file;
    const int r = analyze_get_guarded(path1D, file, table1D, unused, message);
    if (r < 0) return r - 1;
    if (file.size1D == -1) {
      message = msg::kNo1DTable;
      return kNo1DTable;
    }
    info.title1D = file.title1D;
    info.size1D = file.size1D;
    info.ratio1D = file.ratio1D;
  }
  if (!path3D.empty()) {
    CubeInfo file;
    const int r = analyze_get_guarded(path3D, file, unused, table3D, message);
    if (r < 0) return r - 26;
    if (file.size3D == -1) {
      message = msg::kNo3DTable;
      return kNo3DTable;
    }
    info.title3D = file.title3D;
    info.size3D = file.size3D;
    info.ratio3D = file.ratio3D;
  }
  return 0;
}

}  // namespace

int Get_MinMax_Range(const std::array<double, 3>& domainMin, const std::array<double, 3>& domainMax,
                     const std::array<double, 2>& inputRange, std::array<double, 3>& outMin,
                     std::array<double, 3>& outMax, std::string& message) {
  message.clear();
  return guarded(message, msg::kRangeUnexpected, [&] {
    const int r =
        resolve_bound(domainMin, inputRange[0], 0.0, -2, msg::kDomainMinConflict, outMin, message);
    if (r < 0) return r;
    return resolve_bound(domainMax, inputRange[1], 1.0, -3, msg::kDomainMaxConflict, outMax,
                         message);
  });
}

int AnalyzeGet_CubeFile(std::string path, CubeInfo& info, Rows& table1D, Rows& table3D,
                        std::string& message) {
  RgbTable t1, t3;
  const int result = analyze_get_guarded(path, info, t1, t3, message);
  return guarded(message, msg::kAnalyzeGetUnexpected, [&] {
    table1D = rows_of(t1);
    table3D = rows_of(t3);
    return result;
  });
}

int analyze_get_tables(const std::string& path1D, const std::string& path3D, CubeInfo& info,
                       RgbTable& table1D, RgbTable& table3D, std::string& message) {
  message.clear();
  return guarded(message, msg::kAnalyzeGet2Unexpected,
                 [&] { return analyze_get_pair(path1D, path3D, info, table1D, table3D, message); });
}

int AnalyzeGet_CubeFile2(std::string path1D, std::string path3D, CubeInfo& info, Rows& table1D,
                         Rows& table3D, std::string& message) {
  RgbTable t1, t3;
  const int result = analyze_get_tables(path1D, path3D, info, t1, t3, message);
  return guarded(message, msg::kAnalyzeGet2Unexpected, [&] {
    table1D = rows_of(t1);
    table3D = rows_of(t3);
    return result;
  });
}

}  // namespace mirrowax

int Analyze_CubeFile(std::string path, mirrowax::Flags& flags, std::string& message) {
  using namespace mirrowax;
  message.clear();
  return guarded(message, msg::kAnalyzeUnexpected, [&] { return analyze(path, flags, message); });
}
