#include "sim/measurement.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include "lutcore/eval_grid.h"
#include "lutcore/grid17.h"

namespace sim {

using lutcore::Xyz;

namespace {

constexpr double kNoiseCommon = 0.0010;
constexpr double kNoisePerComponent = 0.0005;
constexpr double kNoiseFloor = 0.002;  // cd/m2
constexpr uint64_t kNoiseStreamBase = 0x4E015E;

CodeTriple node_codes(int node) {
  const lutcore::Levels l = lutcore::node_levels(node);
  return {static_cast<double>(lutcore::level_code(l.r)), static_cast<double>(lutcore::level_code(l.g)),
          static_cast<double>(lutcore::level_code(l.b))};
}

}  // namespace

MeasurementNoise make_noise(uint64_t seed, uint32_t unit) {
  return MeasurementNoise{true, make_prng(seed, kNoiseStreamBase + unit)};
}

std::vector<CodeTriple> adjust_patches() {
  std::vector<CodeTriple> patches;
  for (int entry = 0; entry < lutcore::kTestColours; ++entry) {
    patches.push_back(node_codes(lutcore::test_colour_node(entry)));
  }
  return patches;
}

std::vector<CodeTriple> judge_patches() {
  std::vector<CodeTriple> patches;
  for (int node : lutcore::kEvalGridList) patches.push_back(node_codes(node));
  return patches;
}

Xyz measure(const VirtualPanel& panel, const CodeTriple& drive) {
  if (!(panel.backlight >= 0.0 && panel.backlight <= 1.0)) {
    throw std::invalid_argument("a backlight level lies in 0..1, not " + std::to_string(panel.backlight));
  }
  const CodeTriple codes = panel_codes(panel.luts, drive);
  double v[3];
  for (int c = 0; c < 3; ++c) v[c] = codes[c] / lutcore::kMaxCode;
  // At backlight 1 the product is exact, so a display left at full light measures as before.
  return panel.backlight * panel_emission(panel.params, v);
}

Xyz add_noise(MeasurementNoise& noise, const Xyz& xyz) {
  if (!noise.enabled) return xyz;
  const double common = 1.0 + kNoiseCommon * next_normal(noise.prng);
  double out[3] = {xyz.X, xyz.Y, xyz.Z};
  for (double& component : out) {
    component = component * common * (1.0 + kNoisePerComponent * next_normal(noise.prng)) +
                kNoiseFloor * next_normal(noise.prng);
  }
  return {out[0], out[1], out[2]};
}

std::vector<Xyz> measure_patches(const VirtualPanel& panel, const std::vector<CodeTriple>& patches,
                                 MeasurementNoise& noise) {
  std::vector<Xyz> colours;
  colours.reserve(patches.size());
  for (const CodeTriple& patch : patches) colours.push_back(add_noise(noise, measure(panel, patch)));
  return colours;
}

std::string format_xyz_lines(const std::vector<Xyz>& colours) {
  std::string text;
  char line[128];
  for (const Xyz& c : colours) {
    std::snprintf(line, sizeof line, "%f,%f,%f\n", c.X, c.Y, c.Z);
    text += line;
  }
  return text;
}

}  // namespace sim
