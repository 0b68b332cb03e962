#include "back_end_choice.h"

#include "vpanel_road.h"

namespace calibrate {

BackEnds open_back_ends(const RunOptions& options, const Programs& programs, RunLog& log,
                        const std::string& folder) {
  const auto road = std::make_shared<VpanelRoad>(programs, log, folder, options.unit, options.noise);
  return {road, road};
}

}  // namespace calibrate
