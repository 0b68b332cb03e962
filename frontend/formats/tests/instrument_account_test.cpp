/*
 * Checks that an instrument account written as key=value text reads back, and that damaged text is
 * refused. The refusals are built by cutting or extending one good text, so each differs from a
 * readable account in one respect. Each must name its fault and leave the caller's account as it
 * was.
 */
#include "formats/instrument_account.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(InstrumentAccount, ReadsBackAndAMalformedOneIsRefused) {
  formats::InstrumentAccount account;
  // An account with no last patch leaves the key out altogether.
  EXPECT_EQ(formats::format_instrument_account(account).find("LastPatch"), std::string::npos);
  account.readings = account.settles = account.calibrations = 1;
  account.reading_s = 1.6;
  account.settle_s = 0.2;
  account.calibration_s = 5.0;
  // One third has no short decimal form, so the exact comparison below fails if the writer rounds
  // the codes.
  account.last_patch = formats::CodeTriple{0.5, 4095, 1.0 / 3.0};
  formats::InstrumentAccount read;
  std::string error;
  ASSERT_TRUE(formats::parse_instrument_account(formats::format_instrument_account(account), &read, &error)) << error;
  EXPECT_EQ(read.readings, 1u);
  EXPECT_EQ(read.settles, 1u);
  EXPECT_EQ(read.calibrations, 1u);
  EXPECT_NEAR(read.total_s(), account.total_s(), 1e-5);
  EXPECT_EQ(read.last_patch, account.last_patch);  // exactly: the settle check compares it

  const std::string whole = formats::format_instrument_account(account);
  struct Bad {
    std::string text;
    const char* says;
  };
  // The edits rely on the written order, with Readings on the first line and LastPatch at the end.
  // Thirty nines overflow a 64-bit count and 400 nines overflow a double.
  const Bad bad[] = {
      {whole + "Readings=2\n", "Readings is set twice"},
      {whole + "Extra=1\n", "unknown key"},
      {whole.substr(0, whole.find("Settles")), "no Settles"},
      {"Readings=-1\n" + whole.substr(whole.find('\n') + 1), "Readings is a count"},
      {"Readings=" + std::string(30, '9') + "\n" + whole.substr(whole.find('\n') + 1), "Readings is a count"},
      {whole.substr(0, whole.find("SettleSeconds")) + "SettleSeconds=" + std::string(400, '9') +
           whole.substr(whole.find("\nCalibrationSeconds")),
       "SettleSeconds is a number of seconds"},
      {whole.substr(0, whole.find("LastPatch")) + "LastPatch=1,2\n", "LastPatch is R,G,B"},
      {whole.substr(0, whole.find("LastPatch")) + "LastPatch=1,2,5000\n", "LastPatch is R,G,B"},
  };
  for (const Bad& b : bad) {
    formats::InstrumentAccount kept;
    // The marker 42 shows whether a refused parse wrote to its output.
    kept.readings = 42;
    EXPECT_FALSE(formats::parse_instrument_account(b.text, &kept, &error)) << b.text;
    EXPECT_NE(error.find(b.says), std::string::npos) << error;
    EXPECT_EQ(kept.readings, 42u);
  }
}

}  // namespace
