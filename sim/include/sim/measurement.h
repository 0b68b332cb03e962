#pragma once
// Measuring the virtual panel: the patch sets of the front end, the measurement of a patch
// through the display's current LUTs, optional instrument noise, and the text of the
// measurement files.
#include <cstdint>
#include <string>
#include <vector>

#include "lutcore/colour.h"
#include "sim/panel_luts.h"
#include "sim/panel_model.h"
#include "sim/prng.h"

namespace sim {

// A display: the unit's panel, the LUT stages in front of it and its backlight level. The
// backlight (0..1 of the panel's full light) scales everything the panel emits, black included,
// as an LCD's backlight does: dimming it lowers the white without narrowing the digital range
// or changing the contrast.
struct VirtualPanel {
  PanelParams params;
  PanelLuts luts;
  double backlight = 1.0;
};

// Instrument noise of a spectrophotometer's short-term repeatability: a common luminance
// factor (0.1 %), a smaller independent part per component (0.05 %) and a noise floor of
// 0.002 cd/m2 per component. Off unless made with make_noise.
struct MeasurementNoise {
  bool enabled = false;
  Prng prng;
};

// Noise stream for one measuring run; the same seed and unit give the same noise.
MeasurementNoise make_noise(uint64_t seed, uint32_t unit);

// The front end's patch sets (lutcore/patch_codes.h).
using lutcore::adjust_patches;
using lutcore::judge_patches;

// The colour the panel shows for a drive code triple, through its LUTs and gains, at its
// backlight. A backlight outside 0..1 is the caller's fault: std::invalid_argument.
lutcore::Xyz measure(const VirtualPanel& panel, const CodeTriple& drive);

// Every patch in order; noise, when enabled, is drawn patch by patch.
std::vector<lutcore::Xyz> measure_patches(const VirtualPanel& panel, const std::vector<CodeTriple>& patches,
                                 MeasurementNoise& noise);

lutcore::Xyz add_noise(MeasurementNoise& noise, const lutcore::Xyz& xyz);


}  // namespace sim
