/*
 * Works out how long an instrument would take over its readings and adds that time up in an
 * account. Settings fill the model by key; each charge then returns the seconds of one action and
 * books the same amount. The account also remembers the last patch, so settling is charged only
 * when the patch changes. Nothing here actually waits.
 */
#include "sim/reading_time.h"

#include <algorithm>
#include <cmath>

namespace sim {
namespace {

struct SecondsKey {
  const char* name;
  double ReadingTimeModel::*field;
};

constexpr SecondsKey kSecondsKeys[] = {
    {"Time.Reading", &ReadingTimeModel::reading_s},
    {"Time.Integration", &ReadingTimeModel::integration_s},
    {"Time.IntegrationMax", &ReadingTimeModel::integration_max_s},
    {"Time.Settle", &ReadingTimeModel::settle_s},
    {"Time.Calibration", &ReadingTimeModel::calibration_s},
};
constexpr char kRealTimeKey[] = "Time.Real";

}  // namespace

// A bad value sets why and leaves the model unchanged. A key that is not known here touches
// neither, so the caller can offer it elsewhere.
SettingUse apply_reading_time_setting(std::string_view key, std::string_view value,
                                      ReadingTimeModel* model, std::string* why) {
  for (const SecondsKey& k : kSecondsKeys) {
    if (key != k.name) continue;
    double seconds = 0.0;
    if (!formats::parse_plain_seconds(value, &seconds) || seconds > kMaxModelSeconds) {
      *why = std::string(k.name) + " is a number of seconds 0..3600 (digits with at most one point)";
      return SettingUse::kBadValue;
    }
    model->*k.field = seconds;
    return SettingUse::kApplied;
  }
  if (key != kRealTimeKey) return SettingUse::kNotAModelKey;
  if (value != "0" && value != "1") {
    *why = std::string(kRealTimeKey) + " is 0 or 1";
    return SettingUse::kBadValue;
  }
  model->real_time = value == "1";
  return SettingUse::kApplied;
}

double integration_seconds(const ReadingTimeModel& model, double luminance) {
  // NaN (a reading that went wrong) integrates as long as the darkest patch.
  const double y = luminance >= kMinLuminance ? luminance : kMinLuminance;
  // Time grows with the inverse square root of the luminance: at a quarter of the reference it is
  // 2 * integration_s, unless the maximum cuts it short.
  return std::min(model.integration_s * std::sqrt(kReferenceLuminance / y), model.integration_max_s);
}

double charge_reading(const ReadingTimeModel& model, const CodeTriple& patch, double luminance,
                      InstrumentAccount* account) {
  const double reading = model.reading_s + integration_seconds(model, luminance);
  double settle = 0.0;
  // This comparison must come before last_patch is overwritten below, or no change would ever be
  // seen.
  if (account->last_patch != patch) {
    settle = model.settle_s;
    ++account->settles;
    account->settle_s += settle;
  }
  ++account->readings;
  account->reading_s += reading;
  account->last_patch = patch;
  return reading + settle;
}

double charge_calibration(const ReadingTimeModel& model, InstrumentAccount* account) {
  ++account->calibrations;
  account->calibration_s += model.calibration_s;
  return model.calibration_s;
}

}  // namespace sim
