#pragma once
// Inverting the panel model: the drives (0..1 per channel, no LUTs, unit gains) whose colour is
// closest, by CIELAB colour difference against `white`, to a wanted colour. A colour the panel
// can show is met exactly; one outside its gamut or luminance range gets the nearest colour it
// can show (minimum-difference clipping).
#include "sim/colour.h"
#include "sim/panel_model.h"

namespace datagen {

struct PanelInversion {
  double drive[3];
  sim::Xyz shown;       // the panel's colour at those drives
  double delta_e = 0.0;  // between `shown` and the wanted colour
};

PanelInversion invert_panel(const sim::PanelParams& panel, const sim::Xyz& wanted,
                            const sim::Xyz& white);

}  // namespace datagen
