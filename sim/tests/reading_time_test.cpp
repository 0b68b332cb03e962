/*
 * Checks what instrument use costs in time against hand-worked seconds. A reading is charged to an
 * account as a fixed part plus an integration that depends on luminance, and a settling wait is
 * added when the patch differs from the account's last one. The account carries that last patch
 * and the running totals from call to call, so the order of the charges matters. Text settings
 * then change the model behind these costs.
 */
#include "sim/reading_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using sim::ReadingTimeModel;

TEST(ReadingTime, AReadingTakesTheFixedTimeAndAnIntegrationThatGrowsAsThePatchDarkens) {
  struct Case {
    double luminance;
    double seconds;  // the reading without settling
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // At 100 cd/m2 the integration is 0.5 * sqrt(10 / 100) = 0.158 s. At 0.3 it is 2.887 s, still
  // below the cap, while at 0.05 it would be 7.07 s and is cut to 3.
  const Case cases[] = {
      {100.0, 0.4 + 0.5 * std::sqrt(0.1)},  // bright: shorter than at the reference
      {10.0, 0.9},                          // the reference luminance
      {0.3, 0.4 + 0.5 * std::sqrt(10.0 / 0.3)},  // dark, just below the cap
      {0.05, 3.4},                          // darker: capped at 3 s
      {0.0, 3.4},                           // black, below the 0.01 floor
      {-0.002, 3.4},                        // a noisy black
      {nan, 3.4},                           // a reading gone wrong
  };
  for (const Case& c : cases) {
    formats::InstrumentAccount account;
    // With the same patch already on display no settling is charged, so the returned time is the
    // reading alone.
    account.last_patch = sim::CodeTriple{1, 2, 3};
    EXPECT_NEAR(sim::charge_reading(ReadingTimeModel{}, {1, 2, 3}, c.luminance, &account), c.seconds, 1e-12)
        << "Y " << c.luminance;
    EXPECT_EQ(account.settles, 0u);
    EXPECT_NEAR(account.reading_s, c.seconds, 1e-12);
  }
}

TEST(ReadingTime, TheDisplaySettlesOnlyWhenThePatchChanged) {
  const ReadingTimeModel model;
  formats::InstrumentAccount account;
  const sim::CodeTriple grey{2048, 2048, 2048};
  const sim::CodeTriple red{4095, 0, 0};
  // 0.4 fixed, 0.5 integrating at the reference luminance and 0.2 settling. An account without a
  // last patch counts as a change.
  EXPECT_NEAR(sim::charge_reading(model, grey, 10.0, &account), 1.1, 1e-12);  // nothing read before
  EXPECT_NEAR(sim::charge_reading(model, grey, 10.0, &account), 0.9, 1e-12);  // the same patch again
  EXPECT_NEAR(sim::charge_reading(model, red, 10.0, &account), 1.1, 1e-12);
  EXPECT_NEAR(sim::charge_calibration(model, &account), 5.0, 1e-12);
  EXPECT_EQ(account.readings, 3u);
  EXPECT_EQ(account.settles, 2u);
  EXPECT_EQ(account.calibrations, 1u);
  // 2.7 s of reading, 0.4 s of settling and 5 s of calibration: 8.1 s.
  EXPECT_NEAR(account.total_s(), 3 * 0.9 + 2 * 0.2 + 5.0, 1e-12);
  EXPECT_EQ(account.last_patch, red);
}

TEST(ReadingTime, SettingsTakePlainSecondsAndAFlag) {
  ReadingTimeModel model;
  std::string why;
  EXPECT_EQ(sim::apply_reading_time_setting("Time.Reading", "0.25", &model, &why), sim::SettingUse::kApplied);
  // The higher cap lets the floor on luminance show below: a black patch then takes 15.8 s, which
  // a 3 s cap would hide.
  EXPECT_EQ(sim::apply_reading_time_setting("Time.IntegrationMax", "20", &model, &why), sim::SettingUse::kApplied);
  EXPECT_EQ(sim::apply_reading_time_setting("Time.Settle", "0", &model, &why), sim::SettingUse::kApplied);
  EXPECT_EQ(sim::apply_reading_time_setting("Time.Real", "1", &model, &why), sim::SettingUse::kApplied);
  EXPECT_EQ(model.reading_s, 0.25);
  EXPECT_EQ(model.integration_max_s, 20.0);
  EXPECT_EQ(model.settle_s, 0.0);
  EXPECT_TRUE(model.real_time);
  EXPECT_EQ(model.calibration_s, 5.0);  // untouched
  // With the cap at 20 s, a black patch integrates 0.5 * sqrt(10 / 0.01).
  EXPECT_NEAR(sim::integration_seconds(model, 0.0), 0.5 * std::sqrt(1000.0), 1e-12);

  const std::pair<const char*, const char*> bad[] = {
      {"Time.Reading", "-1"},     {"Time.Reading", "1e2"}, {"Time.Calibration", "3600.5"},
      {"Time.Integration", ""},   {"Time.Settle", "."},    {"Time.Settle", "0.2 s"},
      {"Time.Real", "yes"},       {"Time.Real", ""}};
  for (const auto& [key, value] : bad) {
    const ReadingTimeModel before = model;
    EXPECT_EQ(sim::apply_reading_time_setting(key, value, &model, &why), sim::SettingUse::kBadValue)
        << key << "=" << value;
    EXPECT_NE(why.find(key), std::string::npos) << why;
    EXPECT_EQ(model.reading_s, before.reading_s);
  }
  // A key outside the model has its own result, so a caller can tell it from a bad value.
  EXPECT_EQ(sim::apply_reading_time_setting("Time.Other", "1", &model, &why), sim::SettingUse::kNotAModelKey);
  EXPECT_EQ(sim::apply_reading_time_setting("Devices", "1", &model, &why), sim::SettingUse::kNotAModelKey);
}

}  // namespace
