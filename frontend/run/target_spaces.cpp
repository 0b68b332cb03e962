#include "run/target_spaces.h"

#include <stdexcept>

#include "lutcore/colour_spaces.h"

namespace calibrate {
namespace {

// Colour-space codes of the custom path. The units digit picks the generator parameter file of
// the data folder's standard space of that number. Codes 21 and 23 would also build an sRGB LUT
// (3DLUT04) beside the main one, but a retry pass re-measures only through the main LUT and
// would correct the sRGB LUT by errors it does not have; so only single-LUT codes are used:
// 22 for DCI-P3 with D65 white (its own parameter file), 20 for every other target.
constexpr int kCustomCode = 20;
constexpr int kDciP3D65Code = 22;

struct NamedSpace {
  const char* name;
  int data_space;  // number of the space in the data folder's standard tables
  int space_code;
};

constexpr NamedSpace kNamedSpaces[] = {
    {"srgb", 4, kCustomCode},      {"dci-p3", 2, kDciP3D65Code}, {"dci-p3-dci", 3, kCustomCode},
    {"bt2020", 1, kCustomCode},    {"adobe-rgb", 5, kCustomCode}, {"bt709-g24", 6, kCustomCode},
};

TargetSpace from_standard(const NamedSpace& named) {
  for (const lutcore::StandardSpace& s : lutcore::standard_spaces()) {
    if (s.number == named.data_space) {
      return {named.name, s.name, s.red, s.green, s.blue, s.white, s.gamma, named.space_code};
    }
  }
  throw std::logic_error("no standard space " + std::to_string(named.data_space));
}

}  // namespace

const std::vector<TargetSpace>& named_target_spaces() {
  static const std::vector<TargetSpace> spaces = [] {
    std::vector<TargetSpace> list;
    for (const NamedSpace& named : kNamedSpaces) list.push_back(from_standard(named));
    return list;
  }();
  return spaces;
}

const TargetSpace* find_target_space(const std::string& name) {
  for (const TargetSpace& space : named_target_spaces()) {
    if (space.name == name) return &space;
  }
  return nullptr;
}

TargetSpace custom_target_space(const lutcore::Chromaticity& red, const lutcore::Chromaticity& green,
                                const lutcore::Chromaticity& blue, const lutcore::Chromaticity& white) {
  return {"custom", "custom primaries", red, green, blue, white, 2.2, kCustomCode};
}

}  // namespace calibrate
