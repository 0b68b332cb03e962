/*
 * Checks how the Key=Value text of Instrument.txt becomes an InstrumentConfig, and how a spent
 * fault is written back to that file. Parsing is tested first on plain strings, then through a
 * folder, where a missing file counts as an empty text but an unusable one is an error. Configs
 * are filled with odd values beforehand, so a test can tell a field that was reset from one that
 * was left alone. The last test closes the loop by spending a fault on disk and reading the file
 * again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "instrument_config.h"
#include "testsupport/temp_dir.h"

namespace {

using i1pro3::Call;
using i1pro3::InstrumentConfig;

TEST(InstrumentConfig, ReadsEveryKeyWithCommentsBlanksAndCrLf) {
  // The Times line stands before the fault it belongs to, so the two may come in either order. The
  // last line has no line end and must still count.
  const std::string text =
      "# two instruments\r\n"
      "\r\n"
      "  Devices = 2 \r\n"
      "NoiseSeed=18446744073709551615\r\n"
      "CalibrationLifetime=0\r\n"
      "Fail.TriggerMeasurement.Times=1\r\n"
      "Fail.TriggerMeasurement=10\r\n"
      "Fail.CloseDevice=-3\r\n"
      " Time.Settle = 0.05\r\n"
      "Time.Real=1";
  InstrumentConfig config;
  std::string error;
  ASSERT_TRUE(i1pro3::parse_instrument_config(text, &config, &error)) << error;
  EXPECT_EQ(config.devices, 2u);
  // UINT64_MAX is the largest seed that fits; the next number up is among the refused texts below.
  EXPECT_EQ(config.noise_seed, UINT64_MAX);
  EXPECT_EQ(config.calibration_lifetime_s, 0u);
  ASSERT_TRUE(config.fault(Call::kTriggerMeasurement));
  EXPECT_EQ(config.fault(Call::kTriggerMeasurement)->code, 10);
  EXPECT_EQ(config.fault(Call::kTriggerMeasurement)->times, 1u);
  ASSERT_TRUE(config.fault(Call::kCloseDevice));
  EXPECT_EQ(config.fault(Call::kCloseDevice)->code, -3);
  EXPECT_FALSE(config.fault(Call::kCloseDevice)->times);  // every call
  EXPECT_FALSE(config.fault(Call::kOpenDevice));
  EXPECT_EQ(config.reading_time.settle_s, 0.05);
  EXPECT_TRUE(config.reading_time.real_time);
  EXPECT_EQ(config.reading_time.reading_s, 0.4);  // the default
}

TEST(InstrumentConfig, AnEmptyTextIsOneHealthyDeviceWithoutNoise) {
  InstrumentConfig config;
  // A value other than the default shows that parsing resets the fields a text does not name.
  config.devices = 5;
  std::string error;
  ASSERT_TRUE(i1pro3::parse_instrument_config("", &config, &error)) << error;
  EXPECT_EQ(config.devices, 1u);
  EXPECT_FALSE(config.noise_seed);
  EXPECT_EQ(config.calibration_lifetime_s, 1800u);
  for (const auto& fault : config.faults) EXPECT_FALSE(fault);
}

TEST(InstrumentConfig, RefusesMalformedTextsNamingTheLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Several cases sit one step past a limit: 17 instruments against 16, a seed of 2^64, and
  // 31536001 seconds against 365 * 86400 = 31536000. A Times line without its fault can only be
  // refused once the whole text is read, because the fault may follow it.
  const Case cases[] = {
      {"Devices=1\nDevice=2\n", "line 2: unknown key \"Device\""},
      {"Devices=1\nDevices=2\n", "line 2: Devices is set twice"},
      {"Devices\n", "line 1: expected Key=Value"},
      {"Devices=17\n", "line 1: Devices is a number of instruments 0..16"},
      {"Devices=-1\n", "line 1: Devices is a number"},
      {"Devices=+1\n", "line 1: Devices is a number"},
      {"Devices=1 2\n", "line 1: Devices is a number"},
      {"NoiseSeed=18446744073709551616\n", "line 1: NoiseSeed is a number"},
      {"CalibrationLifetime=31536001\n", "line 1: CalibrationLifetime is a number"},
      {"Fail.Trigger=10\n", "line 1: no call named \"Trigger\""},
      {"Fail.OpenDevice=0\n", "line 1: Fail.OpenDevice is a non-zero result code"},
      {"Fail.OpenDevice=x\n", "line 1: Fail.OpenDevice is a non-zero result code"},
      {"Fail.OpenDevice=2\nFail.OpenDevice.Times=-1\n", "line 2: Fail.OpenDevice.Times is a number"},
      {"Fail.Calibrate.Times=1\n", "Fail.Calibrate.Times without Fail.Calibrate"},
      {"Devices=1\nTime.Reading=-0.4\n", "line 2: Time.Reading is a number of seconds"},
      {"Time.Real=0\nTime.Real=1\n", "line 2: Time.Real is set twice"},
  };
  for (const Case& c : cases) {
    InstrumentConfig config;
    // No case sets 9 and it is not the default, so both a half-applied text and a reset before the
    // failure would show.
    config.devices = 9;
    std::string error;
    EXPECT_FALSE(i1pro3::parse_instrument_config(c.text, &config, &error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
    EXPECT_EQ(config.devices, 9u) << c.text;  // untouched
  }
}

TEST(InstrumentConfig, AMissingFileOrFolderIsTheDefaultAndABadFileIsNamed) {
  testsupport::TempDir dir;
  InstrumentConfig config;
  config.devices = 4;
  std::string error;
  ASSERT_TRUE(i1pro3::read_instrument_config(dir.path(), &config, &error)) << error;
  EXPECT_EQ(config.devices, 1u);
  // Set again so that the second call has to restore the default itself; an empty folder name is
  // treated like a folder without the file.
  config.devices = 4;
  ASSERT_TRUE(i1pro3::read_instrument_config("", &config, &error)) << error;
  EXPECT_EQ(config.devices, 1u);

  dir.write("Instrument.txt", "Devices=many\n");
  EXPECT_FALSE(i1pro3::read_instrument_config(dir.path(), &config, &error));
  // rfind with position 0 matches only at the start, so the message must begin with the full path.
  EXPECT_EQ(error.rfind(dir.file("Instrument.txt") + ": line 1:", 0), 0u) << error;

  testsupport::TempDir other;
  // A folder under the file's name exists, so it must not pass for a missing file and quietly give
  // the defaults.
  std::filesystem::create_directory(other.file("Instrument.txt"));
  EXPECT_FALSE(i1pro3::read_instrument_config(other.path(), &config, &error));
  EXPECT_EQ(error, other.file("Instrument.txt") + " is not a regular file");
}

TEST(InstrumentConfig, SpendingAFaultCountsDownItsLineAndKeepsTheRest) {
  testsupport::TempDir dir;
  const std::string before =
      "# a trigger that fails twice\r\n"
      "Fail.TriggerMeasurement=10\r\n"
      "  Fail.TriggerMeasurement.Times = 2\r\n"
      "Devices=3";
  dir.write("Instrument.txt", before);
  std::string error;
  // Only the Times line is rewritten, from 2 to 1 and without its extra spaces. Comment, CRLF line
  // ends and the unterminated last line must survive byte for byte.
  ASSERT_TRUE(i1pro3::spend_fault(dir.path(), Call::kTriggerMeasurement, &error)) << error;
  EXPECT_EQ(testsupport::read_file(dir.file("Instrument.txt")),
            "# a trigger that fails twice\r\n"
            "Fail.TriggerMeasurement=10\r\n"
            "Fail.TriggerMeasurement.Times=1\r\n"
            "Devices=3");
  ASSERT_TRUE(i1pro3::spend_fault(dir.path(), Call::kTriggerMeasurement, &error)) << error;
  // The count goes from 1 to 0 with the call before; this one finds it at 0 and must succeed
  // without wrapping below it.
  ASSERT_TRUE(i1pro3::spend_fault(dir.path(), Call::kTriggerMeasurement, &error)) << error;
  InstrumentConfig config;
  ASSERT_TRUE(i1pro3::read_instrument_config(dir.path(), &config, &error)) << error;
  EXPECT_EQ(config.fault(Call::kTriggerMeasurement)->times, 0u);  // spent, and stays at 0
  EXPECT_EQ(config.devices, 3u);
}

}  // namespace
