#pragma once
// The devices a run works with, as its options choose them: the display's control line, the
// patch source that puts the patches on its screen, and the instrument.
#include <functional>
#include <memory>
#include <string>

#include "devices/back_ends.h"
#include "devices/patch_source.h"
#include "run/instrument_time.h"
#include "report/live_line.h"
#include "run/options.h"
#include "run/steps.h"

namespace calibrate {

class SimulatedDevices;

// The steps of opening the devices and making the display ready, for their messages.
inline constexpr char kDisplayStep[] = "display";
inline constexpr char kInstrumentStep[] = "instrument";
inline constexpr char kPatchesStep[] = "patches";

struct BackEnds {
  // The simulated devices of --display sim, stopped when the back ends go (after the display
  // and the instrument).
  std::shared_ptr<SimulatedDevices> simulation;
  // Where the display's patches are shown (the display shows them through it); none on the
  // direct road, whose program shows its own.
  std::shared_ptr<PatchSource> patches;
  std::shared_ptr<Display> display;
  std::shared_ptr<Instrument> instrument;
  // The instrument's time account, read before the instrument was opened: the working folder
  // on the direct road, the display's state folder on the device road.
  InstrumentTimeAccount instrument_account;
  // The devices, for the report; empty on the direct road, which has none.
  std::string display_description, instrument_description;
};

// Opens the back ends of `options` for the working folder `folder`; the display's transfers show
// how far they are on `live` when there is one. Throws StepFailed when one cannot be opened.
BackEnds open_back_ends(const RunOptions& options, const Programs& programs, RunLog& log,
                        const std::string& folder, LiveLine* live = nullptr);

}  // namespace calibrate
