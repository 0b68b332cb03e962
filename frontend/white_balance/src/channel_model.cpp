#include "channel_model.h"

#include <algorithm>

#include "lutcore/colour_spaces.h"
#include "lutcore/matrix3.h"
#include "power_law.h"

namespace white_balance {

using lutcore::Xyz;

namespace {

// The greys read for the tone responses: denser near black, where the curves bend most and the
// ramp's darkest levels lie (level 1 of a 2.2 curve needs a drive of about 0.06).
constexpr std::array<double, 8> kGreyDrives = {0.04, 0.08, 0.13, 0.2, 0.3, 0.45, 0.62, 0.8};
constexpr int kOtherReadings = 5;  // black, white and each channel alone

ChannelLight times(const lutcore::Mat3& m, const Xyz& xyz) {
  const double v[3] = {xyz.X, xyz.Y, xyz.Z};
  ChannelLight out{};
  lutcore::Multiply3(m.m, v, out.data());
  return out;
}

// Where `at` lies among the rising `points` (two or more): the index of the segment's lower
// end; the first segment for values below the second point, the last one above.
size_t segment_of(const std::vector<double>& points, double at) {
  const size_t upper = static_cast<size_t>(std::upper_bound(points.begin(), points.end(), at) - points.begin());
  return std::clamp<size_t>(upper, 1, points.size() - 1) - 1;
}

}  // namespace

int ChannelModel::readings() const { return kOtherReadings + static_cast<int>(kGreyDrives.size()); }

bool ChannelModel::fit(Instrument& instrument) {
  black_ = instrument.read_drive({0.0, 0.0, 0.0});
  const Xyz white = instrument.read_drive({1.0, 1.0, 1.0});
  lutcore::Chromaticity alone[3];
  for (int c = 0; c < 3; ++c) {
    std::array<double, 3> drive{0.0, 0.0, 0.0};
    drive[c] = 1.0;
    alone[c] = lutcore::chromaticity_of(instrument.read_drive(drive) - black_);
  }
  if (!lutcore::primaries_matrix(alone[0], alone[1], alone[2], white - black_, &primaries_) ||
      !lutcore::invert(primaries_, &inverse_)) {
    return false;
  }
  drives_.assign(kGreyDrives.begin(), kGreyDrives.end());
  drives_.push_back(1.0);
  for (std::vector<double>& light : light_) light.clear();
  for (const double g : kGreyDrives) {
    const ChannelLight light = times(inverse_, instrument.read_drive({g, g, g}) - black_);
    for (int c = 0; c < 3; ++c) light_[c].push_back(light[c]);
  }
  for (int c = 0; c < 3; ++c) {
    std::vector<double>& light = light_[c];
    light.push_back(1.0);
    if (!(light.front() > 0.0)) return false;
    for (size_t i = 1; i < light.size(); ++i) {
      if (!(light[i] > light[i - 1])) return false;
    }
  }
  return true;
}

ChannelLight ChannelModel::light_for(const Xyz& colour, double backlight) const {
  return times(inverse_, (1.0 / backlight) * colour - black_);
}

Xyz ChannelModel::colour_of(const ChannelLight& light) const {
  return black_ + lutcore::multiply(primaries_, light.data());
}

double ChannelModel::light_at(int channel, double drive) const {
  if (!(drive > 0.0)) return 0.0;
  if (drive >= 1.0) return 1.0;
  const std::vector<double>& light = light_[channel];
  const size_t i = segment_of(drives_, drive);
  return power_through(drives_[i], light[i], drives_[i + 1], light[i + 1], drive);
}

double ChannelModel::drive_for(int channel, double light) const {
  if (!(light > 0.0)) return 0.0;
  if (light >= 1.0) return 1.0;
  const std::vector<double>& curve = light_[channel];
  const size_t i = segment_of(curve, light);
  return std::clamp(power_through(curve[i], drives_[i], curve[i + 1], drives_[i + 1], light), 0.0, 1.0);
}

}  // namespace white_balance
