/*
 * Gathers what the display is set to and starts vpanel only in measure(). The setters store a
 * level, a path or a patch, and each measurement passes on whatever they hold at that moment.
 * measure() puts its patches on the display it is given and expects them to come back through
 * show_patch() into screen_, then writes them to a list, runs vpanel and reads one colour per
 * patch.
 */
#include "devices/vpanel_road.h"

#include <cstdio>

#include "formats/backlight.h"
#include "formats/lut_files.h"
#include "formats/patch_list.h"
#include "run/step_files.h"
#include "run/work_files.h"

namespace calibrate {
namespace {

// Removes the files it names when it goes, whatever the measurement's outcome.
class ScratchFiles {
 public:
  explicit ScratchFiles(std::vector<std::string> paths) : paths_(std::move(paths)) {}
  // A copy would remove the files when it goes, while the first object's measurement may still
  // need them.
  ScratchFiles(const ScratchFiles&) = delete;
  ScratchFiles& operator=(const ScratchFiles&) = delete;
  ~ScratchFiles() {
    // The result of the removal is ignored, so a file that was never written does no harm.
    for (const std::string& path : paths_) std::remove(path.c_str());
  }

 private:
  std::vector<std::string> paths_;
};

}  // namespace

VpanelRoad::VpanelRoad(const Programs& programs, RunLog& log, const std::string& folder,
                       uint32_t unit, bool noise)
    : programs_(programs), log_(log), folder_(folder), unit_(unit), noise_(noise) {}

int VpanelRoad::backlight_steps() const { return formats::kBacklightSteps; }

void VpanelRoad::set_backlight(const std::string&, double level) { backlight_ = level; }

void VpanelRoad::set_white_balance(const std::string& step, const std::vector<lutcore::LutEntry>& table) {
  const std::string path = folder_ + "/" + kWhiteBalanceFile;
  write_file_or_fail(step, path, formats::format_code_lines(table));
  // The path is kept only after the write succeeded, so a failed first write leaves the
  // measurements without a table.
  white_balance_ = path;
}

// Only the path is kept, so the file has to be there still when measure() runs.
void VpanelRoad::show_lut(const std::string&, const std::string& path) { lut_ = path; }

void VpanelRoad::show_patch(const std::string&, const lutcore::CodeTriple& codes) { screen_.push_back(codes); }

std::vector<lutcore::Xyz> VpanelRoad::measure(const std::string& step, Display& display,
                                              const std::vector<lutcore::CodeTriple>& patches) {
  // Without patches vpanel is not started and no noise seed is used up.
  if (patches.empty()) return {};
  // Patches shown before this call would otherwise be measured too and upset the count below.
  screen_.clear();
  for (const lutcore::CodeTriple& patch : patches) display.show_patch(step, patch);
  std::vector<lutcore::CodeTriple> shown;
  // The swap also leaves screen_ empty for the next measurement, even when the check below throws.
  shown.swap(screen_);
  // A display that does not pass its patches to this object leaves the screen empty, for example 0
  // of 3.
  if (shown.size() != patches.size()) {
    throw StepFailed(step, "the virtual panel's screen shows " + std::to_string(shown.size()) + " of the " +
                               std::to_string(patches.size()) +
                               " patches put on the display: vpanel measures only a display that shows "
                               "them there");
  }
  MeasureRequest request;
  request.patches = folder_ + "/" + kVpanelPatchesFile;
  request.out_name = kVpanelColoursFile;
  request.lut = lut_;
  request.white_balance = white_balance_;
  request.backlight = backlight_;
  request.unit = unit_;
  request.noise_seed = next_noise_seed();
  const std::string written = folder_ + "/" + kVpanelColoursFile;
  // Created before the first file is written, so a throw from any step below still removes both
  // files.
  const ScratchFiles scratch({request.patches, written});
  write_file_or_fail(step, request.patches, formats::format_patch_lines(shown));
  run_measure(programs_, log_, step, folder_, request);
  std::vector<lutcore::Xyz> colours;
  std::string error;
  // The number of rows expected is the number of patches sent, which ties each colour to its patch
  // by position.
  if (!read_xyz_rows(written, shown.size(), &colours, &error)) throw StepFailed(step, error);
  return colours;
}

std::optional<uint64_t> VpanelRoad::next_noise_seed() {
  if (!noise_) return std::nullopt;
  // The count goes up before vpanel runs, so a failed measurement uses up its seed as well.
  return ++noise_seeds_used_;
}

}  // namespace calibrate
