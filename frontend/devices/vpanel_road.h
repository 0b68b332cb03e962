#pragma once
// The direct road: the virtual panel's program vpanel on the working folder's files, for quick
// experiments and the tests of the colour science.
//
// The display is what vpanel is told to measure through: the 3D LUT text file, the
// white-balance table file and the backlight level. The instrument is `vpanel measure`, which
// measures a whole patch set per run (the 125 test colours or the 69 evaluation colours), and
// `vpanel balance` balances the unit itself, with the white-balance procedure on the unit's
// model. With noise, every use of vpanel gets a seed of its own (1, 2, 3, ...), so that
// repeated readings of a patch differ.
#include <cstdint>
#include <optional>
#include <string>

#include "devices/back_ends.h"
#include "run/steps.h"

namespace calibrate {

class VpanelRoad : public Display, public Instrument {
 public:
  VpanelRoad(const Programs& programs, RunLog& log, const std::string& folder, uint32_t unit,
             bool noise);

  void prepare(const std::string&) override {}  // vpanel starts from identity and full light
  int backlight_steps() const override;
  void set_backlight(const std::string& step, double level) override;
  void set_white_balance(const std::string& step, const std::vector<lutcore::LutEntry>& table) override;
  // `vpanel balance` on "Target3D.txt" of `folder`: the table and the level vpanel writes there
  // are shown through from then on.
  WhiteBalanceOutcome balance_white(const std::string& step, const std::string& folder);
  LutForm lut_form() const override { return LutForm::kText; }
  void show_lut(const std::string& step, const std::string& path) override;
  void show_patch(const std::string&, const lutcore::CodeTriple&) override {}  // vpanel shows its sets

  // Only the two patch sets vpanel knows: the test colours and the evaluation colours.
  std::vector<lutcore::Xyz> measure(const std::string& step, Display& display,
                                const std::vector<lutcore::CodeTriple>& patches) override;

 private:
  std::optional<uint64_t> next_noise_seed();

  const Programs& programs_;
  RunLog& log_;
  std::string folder_;
  uint32_t unit_;
  bool noise_;
  uint64_t noise_seeds_used_ = 0;
  std::string lut_;                   // 3D LUT text file; empty: identity
  std::string white_balance_;         // white-balance table file; empty: none
  std::optional<double> backlight_;   // none: full light
};

}  // namespace calibrate
