/*
 * Sets up one VpanelRoad that serves as both display and instrument of a run.
 */
#include "back_end_choice.h"

#include "vpanel_road.h"

namespace calibrate {

BackEnds open_back_ends(const RunOptions& options, const Programs& programs, RunLog& log,
                        const std::string& folder) {
  const auto road = std::make_shared<VpanelRoad>(programs, log, folder, options.unit, options.noise);
  BackEnds back_ends;
  back_ends.display = road;
  back_ends.instrument = road;
  // The lambda ignores the display and instrument it is handed, since `road` is both, and its copy
  // of the pointer keeps `road` alive.
  back_ends.balance_white = [road](const std::string& step, Display&, Instrument&, const std::string& at) {
    return road->balance_white(step, at);
  };
  back_ends.balance_method = "vpanel balance";
  return back_ends;
}

}  // namespace calibrate
