#pragma once
// Inverting the panel model: the drives (per channel, no LUTs, unit gains) whose colour is
// closest, by CIELAB colour difference against `white`, to a wanted colour. A colour the panel
// can show is met exactly; one outside its gamut or luminance range gets the nearest colour it
// can show (minimum-difference clipping). A display in front of the panel narrows what it can
// show: its backlight scales every colour and its white-balance table reaches a largest drive
// per channel (input 0 drives 0), so the drives searched are limited to that range.
#include "lutcore/colour.h"
#include "sim/panel_model.h"

namespace datagen {

struct DriveRange {
  double backlight = 1.0;
  double max_drive[3] = {1.0, 1.0, 1.0};
};

struct PanelInversion {
  double drive[3];
  lutcore::Xyz shown;       // the panel's colour at those drives, at the range's backlight
  double delta_e = 0.0;  // between `shown` and the wanted colour
};

PanelInversion invert_panel(const sim::PanelParams& panel, const lutcore::Xyz& wanted,
                            const lutcore::Xyz& white, const DriveRange& range = {});

}  // namespace datagen
