#pragma once
// The run's white balance: the white-balance procedure (white_balance/white_balance.h) with the
// run's display and instrument as its devices, on either road. Each reading puts the patch on
// the display's screen in whole codes (as a video signal carries them) and measures it; the
// backlight is set through the display's brightness control, in its steps; the finished table
// is given to the display as its white-balance data and put in use. The table and the level
// are also kept in the working folder as "PanelWB.csv" and "PanelBacklight.txt".
#include <string>

#include "devices/back_ends.h"

namespace calibrate {

// Balances `display` to the grey ramp of "Target3D.txt" of `folder`, measuring with
// `instrument`. Throws StepFailed(step) when the targets cannot be read, a device fails or the
// files cannot be written.
WhiteBalanceOutcome balance_on_devices(const std::string& step, Display& display,
                                       Instrument& instrument, const std::string& folder);

}  // namespace calibrate
