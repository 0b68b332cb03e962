#pragma once
// The white-balance procedure (white_balance/white_balance.h) on a unit's model: the devices
// it works through are the model read as vpanel reads it, with the instrument's noise when
// enabled, and a backlight control of kBacklightSteps steps. vpanel balance and the data
// folder's factory balance use it.
#include <functional>

#include "sim/measurement.h"
#include "sim/panel_model.h"
#include "white_balance/white_balance.h"

namespace sim {

// Told of every reading a balance on the model takes: the patch and what was read.
using ReadingObserver = std::function<void(const CodeTriple& patch, const lutcore::Xyz& read)>;

// Balances the unit's model to the grey ramp at backlight steps of 1/kBacklightSteps. Noise,
// when enabled, is drawn measurement by measurement.
white_balance::WhiteBalanceResult balance_white(const PanelParams& unit, const white_balance::GreyRamp& target,
                                                MeasurementNoise& noise, const ReadingObserver& on_reading = {});

}  // namespace sim
