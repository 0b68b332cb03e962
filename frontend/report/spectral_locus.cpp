#include "report/spectral_locus.h"

#include <cmath>

namespace calibrate {
namespace {

// A Gaussian lobe with peak `mu` whose width is `sigma_below` left of the peak and
// `sigma_above` right of it.
double lobe(double nm, double mu, double sigma_below, double sigma_above) {
  const double t = (nm - mu) / (nm < mu ? sigma_below : sigma_above);
  return std::exp(-0.5 * t * t);
}

// Outside 420..650 nm the fitted functions fall at rates whose ratios part from the real ones,
// while the real locus hardly moves there (about 0.01 in x and y up to 380 and 700 nm).
constexpr double kFirstNm = 420.0, kLastNm = 650.0;

}  // namespace

lutcore::Xyz colour_matching(double nm) {
  return {1.056 * lobe(nm, 599.8, 37.9, 31.0) + 0.362 * lobe(nm, 442.0, 16.0, 26.7) -
              0.065 * lobe(nm, 501.1, 20.4, 26.2),
          0.821 * lobe(nm, 568.8, 46.9, 40.5) + 0.286 * lobe(nm, 530.9, 16.3, 31.1),
          1.217 * lobe(nm, 437.0, 11.8, 36.0) + 0.681 * lobe(nm, 459.0, 26.0, 13.8)};
}

lutcore::Chromaticity spectral_chromaticity(double nm) {
  return lutcore::chromaticity_of(colour_matching(nm));
}

std::vector<lutcore::Chromaticity> spectral_locus(double step_nm) {
  std::vector<lutcore::Chromaticity> locus;
  const int steps = static_cast<int>(std::floor((kLastNm - kFirstNm) / step_nm));
  for (int i = 0; i <= steps; ++i) locus.push_back(spectral_chromaticity(kFirstNm + i * step_nm));
  return locus;
}

}  // namespace calibrate
