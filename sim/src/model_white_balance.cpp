#include "sim/model_white_balance.h"

#include "formats/backlight.h"

namespace sim {
namespace {

// The unit's model as the procedure's devices: each reading is the model's colour with the
// instrument's noise, the backlight in steps of kBacklightSteps.
class ModelDevices : public white_balance::WhiteBalanceDevices {
 public:
  ModelDevices(const PanelParams& unit, MeasurementNoise& noise, const ReadingObserver& on_reading)
      : noise_(noise), on_reading_(on_reading) {
    panel_.params = unit;
  }
  lutcore::Xyz read_patch(const CodeTriple& codes) override {
    const lutcore::Xyz read = add_noise(noise_, measure(panel_, codes));
    if (on_reading_) on_reading_(codes, read);
    return read;
  }
  int backlight_steps() const override { return formats::kBacklightSteps; }
  void set_backlight(double level) override { panel_.backlight = level; }
  void load_white_balance(const std::vector<LutEntry>& table) override { panel_.luts.white_balance = table; }

 private:
  VirtualPanel panel_;
  MeasurementNoise& noise_;
  const ReadingObserver& on_reading_;
};

}  // namespace

white_balance::WhiteBalanceResult balance_white(const PanelParams& unit, const white_balance::GreyRamp& target,
                                                MeasurementNoise& noise, const ReadingObserver& on_reading) {
  ModelDevices devices(unit, noise, on_reading);
  return white_balance::balance_white(devices, target);
}

}  // namespace sim
