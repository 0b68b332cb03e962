#pragma once
// The direct road: the virtual panel's program vpanel on the working folder's files, for quick
// experiments and the tests of the colour science.
//
// The display is what vpanel is told to measure through: the 3D LUT text file, the
// white-balance table file and the backlight level; its screen holds the patches shown on it
// since the last measurement. The instrument measures what that screen shows: each patch it is
// asked for is put on the display it is given, and `vpanel measure` reads the patches the
// virtual panel's screen then holds, through the display's files, from a patch list in the
// working folder (removed again with vpanel's colours once they are read). A display that does
// not show its patches on the virtual panel's screen cannot be measured on this road. With
// noise, every use of vpanel gets a seed of its own (1, 2, 3, ...), so that repeated readings
// of a patch differ.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devices/back_ends.h"
#include "run/steps.h"

namespace calibrate {

// The files a measurement on the direct road passes between the run and vpanel.
inline constexpr char kVpanelPatchesFile[] = "VpanelPatches.csv";
inline constexpr char kVpanelColoursFile[] = "VpanelColours.csv";

class VpanelRoad : public Display, public Instrument {
 public:
  VpanelRoad(const Programs& programs, RunLog& log, const std::string& folder, uint32_t unit,
             bool noise);

  void prepare(const std::string&) override {}  // vpanel starts from identity and full light
  int backlight_steps() const override;
  void set_backlight(const std::string& step, double level) override;
  // Writes the table to "PanelWB.csv" of the folder and measures through it from then on.
  void set_white_balance(const std::string& step, const std::vector<lutcore::LutEntry>& table) override;
  LutForm lut_form() const override { return LutForm::kText; }
  void show_lut(const std::string& step, const std::string& path) override;
  void show_patch(const std::string& step, const lutcore::CodeTriple& codes) override;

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
  std::vector<lutcore::CodeTriple> screen_;  // the patches shown since the last measurement
};

}  // namespace calibrate
