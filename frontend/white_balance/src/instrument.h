#pragma once
// The devices of the white-balance procedure as its steps use them: drive triples in, colours
// out, every reading counted.
#include "lutcore/grid17.h"
#include "white_balance/white_balance.h"

namespace white_balance {

class Instrument {
 public:
  explicit Instrument(WhiteBalanceDevices& devices) : devices_(devices) {}

  // A drive triple (each 0..1) as a patch of codes: shown straight on the panel while no
  // white-balance table is loaded, since every other LUT stage is at identity.
  lutcore::Xyz read_drive(const std::array<double, 3>& drive) {
    constexpr double kMaxCode = lutcore::kMaxCode;
    return read_patch({drive[0] * kMaxCode, drive[1] * kMaxCode, drive[2] * kMaxCode});
  }

  // A patch of drive codes shown through the white-balance table loaded last.
  lutcore::Xyz read_patch(const CodeTriple& codes) {
    ++count_;
    return devices_.read_patch(codes);
  }

  void load_white_balance(const std::vector<LutEntry>& table) { devices_.load_white_balance(table); }
  int backlight_steps() const { return devices_.backlight_steps(); }
  void set_backlight(double level) { devices_.set_backlight(level); }
  int count() const { return count_; }

 private:
  WhiteBalanceDevices& devices_;
  int count_ = 0;
};

}  // namespace white_balance
