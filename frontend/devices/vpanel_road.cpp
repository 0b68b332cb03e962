#include "devices/vpanel_road.h"

#include <stdexcept>

#include "formats/backlight.h"
#include "formats/lut_files.h"
#include "formats/target_table.h"
#include "lutcore/patch_codes.h"
#include "run/step_files.h"
#include "run/work_files.h"

namespace calibrate {

VpanelRoad::VpanelRoad(const Programs& programs, RunLog& log, const std::string& folder,
                       uint32_t unit, bool noise)
    : programs_(programs), log_(log), folder_(folder), unit_(unit), noise_(noise) {}

int VpanelRoad::backlight_steps() const { return formats::kBacklightSteps; }

void VpanelRoad::set_backlight(const std::string&, double level) { backlight_ = level; }

void VpanelRoad::set_white_balance(const std::string& step, const std::vector<lutcore::LutEntry>& table) {
  const std::string path = folder_ + "/" + kWhiteBalanceFile;
  write_file_or_fail(step, path, formats::format_code_lines(table));
  white_balance_ = path;
}

WhiteBalanceOutcome VpanelRoad::balance_white(const std::string& step, const std::string& folder) {
  WhiteBalanceOutcome outcome;
  outcome.account = run_balance(programs_, log_, step, folder, unit_, next_noise_seed());
  std::string error;
  if (!formats::read_backlight_file(folder + "/" + kBacklightFile, &outcome.backlight, &error)) {
    throw StepFailed(step, error);
  }
  white_balance_ = folder + "/" + kWhiteBalanceFile;
  backlight_ = outcome.backlight;
  return outcome;
}

void VpanelRoad::show_lut(const std::string&, const std::string& path) { lut_ = path; }

std::vector<lutcore::Xyz> VpanelRoad::measure(const std::string& step, Display&,
                                          const std::vector<lutcore::CodeTriple>& patches) {
  MeasureRequest request;
  if (patches == lutcore::adjust_patches()) {
    request.kind = MeasureKind::kAdjust;
  } else if (patches == lutcore::judge_patches()) {
    request.kind = MeasureKind::kJudge;
  } else {
    throw std::logic_error("vpanel measures the test colours or the evaluation colours only");
  }
  request.lut = lut_;
  request.white_balance = white_balance_;
  request.backlight = backlight_;
  request.unit = unit_;
  request.noise_seed = next_noise_seed();
  run_measure(programs_, log_, step, folder_, request);
  const std::string written = folder_ + "/" + (request.kind == MeasureKind::kAdjust
                                                   ? "MeasureAdjustColor.csv"
                                                   : "MeasureJudgeColor.csv");
  std::vector<lutcore::Xyz> colours;
  std::string error;
  if (!read_xyz_rows(written, patches.size(), &colours, &error)) throw StepFailed(step, error);
  return colours;
}

std::optional<uint64_t> VpanelRoad::next_noise_seed() {
  if (!noise_) return std::nullopt;
  return ++noise_seeds_used_;
}

}  // namespace calibrate
