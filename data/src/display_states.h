#pragma once
// The displays the reference data describe, each the panel behind a white-balance table found
// by the virtual panel's own procedure without instrument noise:
// - as the factory leaves it: balanced to D65 along the 2.2 curve at the brightest D65 white
//   the unit shows at full backlight. The Base3D model is the nominal panel in this state.
// - as a calibration leaves it before its first LUT: balanced to the grey ramp of a target
//   table (its white, luminance and tone curve), at the backlight the procedure chooses.
#include <vector>

#include "panel_inverse.h"
#include "sim/measurement.h"

namespace datagen {

sim::VirtualPanel factory_display(const sim::PanelParams& unit);

// `target_table`: 4913 target colours in 17-grid order.
sim::VirtualPanel balanced_display(const sim::PanelParams& unit, const std::vector<lutcore::Xyz>& target_table);

// What the display lets its panel show: its backlight and the largest drive of each channel's
// white-balance table (the table rises from drive 0 at input 0).
DriveRange drive_range(const sim::VirtualPanel& display);

// The input code 0..4095 at which channel `channel` of a monotone white-balance table gives
// `drive` (0..1); the nearest end for a drive beyond the table's range.
double table_input_for(const std::vector<sim::LutEntry>& table, int channel, double drive);

}  // namespace datagen
