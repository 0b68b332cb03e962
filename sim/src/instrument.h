#pragma once
// The unit and the instrument as a front end's procedure sees them: patches in, colours out.
// The unit's model goes in at construction and is only ever passed to measure().
#include "lutcore/grid17.h"
#include "sim/measurement.h"

namespace sim {

class Instrument {
 public:
  Instrument(const PanelParams& unit, MeasurementNoise& noise) : noise_(noise) { panel_.params = unit; }

  // A drive triple (each 0..1) as a patch of codes: shown straight on the panel while no
  // white-balance table is loaded, since every other LUT stage is at identity.
  Xyz read_drive(const std::array<double, 3>& drive) {
    constexpr double kMaxCode = lutcore::kMaxCode;
    return read_patch({drive[0] * kMaxCode, drive[1] * kMaxCode, drive[2] * kMaxCode});
  }

  // A patch of drive codes shown through the white-balance table loaded last.
  Xyz read_patch(const CodeTriple& codes) {
    ++count_;
    return add_noise(noise_, measure(panel_, codes));
  }

  void load_white_balance(const std::vector<LutEntry>& table) { panel_.luts.white_balance = table; }
  void set_backlight(double level) { panel_.backlight = level; }
  int count() const { return count_; }

 private:
  VirtualPanel panel_;
  MeasurementNoise& noise_;
  int count_ = 0;
};

}  // namespace sim
