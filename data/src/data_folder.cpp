#include "data_folder.h"

#include <cmath>

#include "display_states.h"
#include "formats/target_table.h"
#include "lutcore/colour_spaces.h"
#include "lutcore/eval_grid.h"
#include "lutcore/grid17.h"
#include "panel_inverse.h"
#include "platform/format.h"
#include "sim/measurement.h"
#include "targets.h"
#include "tolerances.h"

namespace datagen {

using lutcore::Xyz;

namespace {

const char kBase3DFile[] = "Base3D.csv";
const char kToleranceFile[] = "Tolerance.csv";
const char kCommonParamFile[] = "Param_Common.txt";
const char kDiffTableFile[] = "RefDiff_BT2020_600.csv";
constexpr int kReferenceSpace = 7;  // the difference table converts to BT.2020 at 600 cd/m2

std::string target_file(const lutcore::StandardSpace& s) { return "Target_" + s.file_tag + ".csv"; }
std::string eval_file(const lutcore::StandardSpace& s) { return "Eval_" + s.file_tag + ".csv"; }
std::string param_file(const lutcore::StandardSpace& s) { return "Param_" + s.file_tag + ".txt"; }

const lutcore::StandardSpace& space(int number) { return lutcore::standard_spaces()[number - 1]; }

// The nominal panel at every node as the factory leaves it (white-balanced to D65 along 2.2 at
// its brightest D65 white, identity LUTs): the reference model of the panel type.
std::string base3d_content() {
  const sim::VirtualPanel panel = factory_display(sim::nominal_panel());
  std::vector<Xyz> colours;
  for (int n = 0; n < lutcore::kNodes; ++n) {
    const lutcore::Levels l = lutcore::node_levels(n);
    colours.push_back(sim::measure(panel, {static_cast<double>(lutcore::level_code(l.r)),
                                           static_cast<double>(lutcore::level_code(l.g)),
                                           static_cast<double>(lutcore::level_code(l.b))}));
  }
  return formats::format_xyz_lines(colours);
}

// Lines of tolerance, X, Y, Z at the evaluation positions. What cannot be reached is judged on
// the nominal panel white-balanced to the space's own grey ramp, as a calibration to the space
// leaves it: the table and the backlight narrow what the native panel shows.
std::string eval_content(const lutcore::StandardSpace& s, const std::vector<Xyz>& targets) {
  const sim::PanelParams panel = sim::nominal_panel();
  const DriveRange range = drive_range(balanced_display(panel, targets));
  const Xyz white = space_white(s);
  std::string text;
  for (int k = 0; k < lutcore::kEvalColours; ++k) {
    const Xyz& t = targets[lutcore::kEvalGridList[k]];
    const double tolerance = evaluation_tolerance(k, invert_panel(panel, t, white, range).delta_e);
    text += platform::format("%f,%f,%f,%f\n", tolerance, t.X, t.Y, t.Z);
  }
  return text;
}

std::string tolerance_content() {
  std::string text;
  for (int k = 0; k < lutcore::kEvalColours; ++k) text += platform::format("%f\n", base_tolerance(k));
  return text;
}

std::string param_content(const std::string& what) {
  return "// generator tuning, " + what +
         "\n"
         "CMPmode 0\n"
         "thDEF 100\n"
         "coefA 1\n"
         "coefB 0\n"
         "NRM 0\n"
         "LAB 1\n"
         "th_cutoff 0.5\n"
         "deltaCoefRetry1 0.8\n"
         "deltaCoefRetry2 0.0\n"
         "deltaCoefRetry3 0.0\n";
}

// Per node, the codes of the LUT for the reference space on the nominal panel as the factory
// leaves it (the Base3D model; direct inversion of the panel model within what its
// white-balance table reaches, then the table's input codes for those drives) minus the
// identity codes: added to an identity LUT it gives that LUT.
std::string diff_table_content() {
  const lutcore::StandardSpace& s = space(kReferenceSpace);
  const std::vector<Xyz> targets = target_table(s);
  const sim::VirtualPanel factory = factory_display(sim::nominal_panel());
  const DriveRange range = drive_range(factory);
  const Xyz white = space_white(s);
  std::string text;
  for (int n = 0; n < lutcore::kNodes; ++n) {
    const PanelInversion inv = invert_panel(factory.params, targets[n], white, range);
    const lutcore::Levels l = lutcore::node_levels(n);
    const int identity[3] = {lutcore::level_code(l.r), lutcore::level_code(l.g), lutcore::level_code(l.b)};
    long diff[3];
    for (int c = 0; c < 3; ++c) {
      diff[c] = std::lround(table_input_for(factory.luts.white_balance, c, inv.drive[c])) - identity[c];
    }
    text += platform::format("%ld,%ld,%ld\n", diff[0], diff[1], diff[2]);
  }
  return text;
}

}  // namespace

std::array<std::string, kSettingsLines> settings_lines() {
  std::array<std::string, kSettingsLines> lines;
  lines.fill("unused");
  lines[1] = kBase3DFile;
  for (int u = 1; u <= 6; ++u) {
    lines[u + 1] = target_file(space(u));
    lines[u + 8] = param_file(space(u));
    lines[u + 15] = eval_file(space(u));
  }
  lines[15] = kCommonParamFile;
  lines[22] = kToleranceFile;
  lines[23] = target_file(space(7));
  lines[24] = kBase3DFile;  // one panel type, one reference model
  lines[25] = kDiffTableFile;
  lines[26] = eval_file(space(7));
  return lines;
}

std::vector<DataFile> build_data_folder() {
  std::vector<DataFile> files;
  std::string ini;
  for (const std::string& line : settings_lines()) ini += line + "\n";
  files.push_back({"calib.ini", ini});
  files.push_back({kBase3DFile, base3d_content()});
  for (const lutcore::StandardSpace& s : lutcore::standard_spaces()) {
    const std::vector<Xyz> targets = target_table(s);
    files.push_back({target_file(s), formats::format_xyz_lines(targets)});
    files.push_back({eval_file(s), eval_content(s, targets)});
    if (s.number <= 6) files.push_back({param_file(s), param_content("targets " + s.name)});
  }
  files.push_back({kCommonParamFile, param_content("custom targets and BT.2020 at 600 cd/m2")});
  files.push_back({kToleranceFile, tolerance_content()});
  files.push_back({kDiffTableFile, diff_table_content()});
  return files;
}

}  // namespace datagen
