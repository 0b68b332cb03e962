/*
 * Computes the colour a panel shows for a patch of drive codes and adds an instrument's random
 * error to it. A patch passes through the LUT stages, is scaled from codes to 0..1, becomes
 * emitted light and is then dimmed by the backlight; noise comes last, on the finished colour.
 * Noisy readings advance the shared generator, so their values depend on the order in which they
 * are taken.
 */
#include "sim/measurement.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include "lutcore/grid17.h"

namespace sim {

using lutcore::Xyz;

namespace {

constexpr double kNoiseCommon = 0.0010;
constexpr double kNoisePerComponent = 0.0005;
constexpr double kNoiseFloor = 0.002;  // cd/m2
constexpr uint64_t kNoiseStreamBase = 0x4E015E;

}  // namespace

MeasurementNoise make_noise(uint64_t seed, uint32_t unit) {
  return MeasurementNoise{true, make_prng(seed, kNoiseStreamBase + unit)};
}

Xyz measure(const VirtualPanel& panel, const CodeTriple& drive) {
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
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
  // One factor shared by X, Y and Z changes the brightness but not the chromaticity; the draws in
  // the loop do that.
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

}  // namespace sim
