#pragma once
// How long the simulated instrument takes.
//
// A reading costs a fixed time, plus an integration time that grows as the patch darkens
// (integration * sqrt(reference / Y) for a patch of luminance Y cd/m2, Y taken as at least
// kMinLuminance, capped), plus the display's settling time when the patch changed since the
// last reading; a calibration of the instrument costs a time of its own. The time is modelled,
// not spent: the instrument adds it to its account (formats/instrument_account.h) and sleeps
// only when the model asks for real time, for demonstrations. The simulated instrument behind
// the sensor adapter and `vpanel` keep the same account with this one model, so that the two
// roads of a calibration compare.
#include <string>
#include <string_view>

#include "formats/instrument_account.h"
#include "sim/panel_luts.h"

namespace sim {

using formats::InstrumentAccount;

inline constexpr double kReferenceLuminance = 10.0;  // cd/m2 at which integration takes `integration_s`
inline constexpr double kMinLuminance = 0.01;        // darker patches integrate as long as this
inline constexpr double kMaxModelSeconds = 3600.0;   // the largest time a setting takes

struct ReadingTimeModel {
  double reading_s = 0.4;          // every reading
  double integration_s = 0.5;      // integration at kReferenceLuminance
  double integration_max_s = 3.0;  // the longest integration
  double settle_s = 0.2;           // the display settling after the patch changed
  double calibration_s = 5.0;      // a calibration of the instrument
  bool real_time = false;          // spend the modelled time as well (sleep)
};

// The model's settings as "Instrument.txt" holds them (key, value trimmed):
//   Time.Reading, Time.Integration, Time.IntegrationMax, Time.Settle, Time.Calibration:
//     seconds, plain decimal (digits with at most one point), 0..3600
//   Time.Real: 0 or 1
enum class SettingUse { kApplied, kNotAModelKey, kBadValue };
SettingUse apply_reading_time_setting(std::string_view key, std::string_view value,
                                      ReadingTimeModel* model, std::string* why);

// The integration time of a patch of luminance `luminance` cd/m2.
double integration_seconds(const ReadingTimeModel& model, double luminance);

// Adds a reading of `patch`, whose luminance was measured as `luminance`; the seconds it took.
double charge_reading(const ReadingTimeModel& model, const CodeTriple& patch, double luminance,
                      InstrumentAccount* account);
// Adds a calibration; the seconds it took.
double charge_calibration(const ReadingTimeModel& model, InstrumentAccount* account);

}  // namespace sim
