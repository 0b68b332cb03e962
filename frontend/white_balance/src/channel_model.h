#pragma once
// A model of the panel's three channels fitted from a few readings, so that the white balance
// computes drives instead of searching for them reading by reading.
//
//   colour = backlight * (black + M c),  c_k = tone_k(drive_k)
//
// M holds each channel at full drive (black excluded). It is fitted from the chromaticity of
// each channel alone and the full white, which must be their sum: a channel read alone is
// pulled a little by the drive of its neighbours (crosstalk), a grey of equal drives is not.
// The tone responses come from greys of equal drives, each solved through M into the three
// channels' light; between the sampled drives they follow the power law through the two
// neighbouring samples. Every reading is taken at full backlight with no table loaded, where
// the darkest greys are bright enough for the instrument's noise to stay small.
#include <array>
#include <vector>

#include "instrument.h"
#include "lutcore/colour.h"

namespace white_balance {

using ChannelLight = std::array<double, 3>;  // per channel 0..1 of its light at full drive

class ChannelModel {
 public:
  // Takes the fitting readings; false when the readings give no usable model (channels that do
  // not rise with their drive, or primaries without an inverse).
  bool fit(Instrument& instrument);

  int readings() const;  // how many readings fit() takes

  // The light of each channel that shows `colour` at backlight `backlight` (may lie outside
  // 0..1: a colour the panel cannot show).
  ChannelLight light_for(const lutcore::Xyz& colour, double backlight) const;
  // The colour the channels' light shows at full backlight.
  lutcore::Xyz colour_of(const ChannelLight& light) const;
  // Drive 0..1 of channel `channel` for its light (held to 0..1), and back.
  double drive_for(int channel, double light) const;
  double light_at(int channel, double drive) const;

  const lutcore::Xyz& black() const { return black_; }

 private:
  lutcore::Xyz black_;
  lutcore::Mat3 primaries_, inverse_;
  // Sampled drives, rising from 0 to 1, and each channel's light at them.
  std::vector<double> drives_;
  std::array<std::vector<double>, 3> light_;
};

}  // namespace white_balance
