/*
 * Drives the SDK object the way a host program would: list, open, calibrate, trigger, then fetch
 * the reading. The simulated world is a temporary folder; tests rewrite its files between calls,
 * and the SDK is expected to follow the change. Expected readings and times come from the same
 * simulation functions applied to the same folder, so they can be compared closely without fixed
 * colour values. Time is a manual clock that the tests advance and whose sleeps they add up.
 * Failures are checked twice, by the returned code and by the last-error options.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "sdk.h"
#include "sim/display_state.h"
#include "sim/reading_time.h"
#include "testsupport/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using Reading = std::array<float, 3>;

class SdkTest : public ::testing::Test {
 protected:
  // Replaces the whole file, so a key left out of the new text falls back to its default, and
  // earlier faults are gone.
  void set_up_instrument(const std::string& text) { dir.write("Instrument.txt", text); }

  std::vector<I1PRO3_DeviceHandle> list() {
    I1PRO3_DeviceHandle* devices = nullptr;
    // The odd start value exposes a call that reports success without setting the count. The
    // handles are copied out, so the result does not depend on what later calls do with the array.
    uint32_t count = 99;
    EXPECT_EQ(sdk.get_devices(&devices, &count), I1PRO3_OK);
    return std::vector<I1PRO3_DeviceHandle>(devices, devices + count);
  }

  // The first device, open and calibrated.
  I1PRO3_DeviceHandle ready_device() {
    // at() throws on an empty list, which fails the test instead of reading past the end.
    const I1PRO3_DeviceHandle device = list().at(0);
    EXPECT_EQ(sdk.open_device(device), I1PRO3_OK);
    EXPECT_EQ(sdk.calibrate(device), I1PRO3_OK);
    return device;
  }

  std::string option(I1PRO3_DeviceHandle device, const char* key) {
    // Zeroed, so a refused call yields an empty string rather than stray bytes.
    char buffer[64] = {};
    uint32_t size = sizeof buffer;
    EXPECT_EQ(sdk.get_option(device, key, buffer, &size), I1PRO3_OK) << key;
    return buffer;
  }

  Reading read(I1PRO3_DeviceHandle device) {
    // No real reading is negative, so a call that reports success without writing cannot pass for
    // a black screen.
    Reading values{-1, -1, -1};
    EXPECT_EQ(sdk.get_tristimulus(device, values.data()), I1PRO3_OK);
    return values;
  }

  std::string last_error(const char* key = "LastErrorText") { return sdk.global_option_text(key); }

  // Works out the noise-free emission from the folder as it is now. Call it while the files are
  // still as they were for the trigger it is compared with.
  lutcore::Xyz emission() {
    sim::DisplayState state;
    std::string error;
    EXPECT_TRUE(sim::read_display_state(dir.path(), &state, &error)) << error;
    return sim::display_emission(state);
  }

  void show(const sim::CodeTriple& patch) {
    std::string error;
    // ASSERT_TRUE needs a function returning void and leaves only this helper; the calling test
    // carries on after a failure here.
    ASSERT_TRUE(sim::write_patch(dir.path(), patch, &error)) << error;
  }

  // The order of these members matters: state_dir is initialised from dir, and sdk is built on
  // clock, so each must come after what it uses. The lambda reads state_dir when it is called,
  // which lets a test clear or restore the folder name while the SDK is running.
  testsupport::TempDir dir;
  std::string state_dir = dir.path();
  platform::ManualClock clock;
  i1pro3::Sdk sdk{clock, [this] { return state_dir; }};
};

// The model computes in double while the SDK returns floats. Narrowing the expected values the
// same way allows exact comparison.
Reading as_floats(double a, double b, double c) {
  return {static_cast<float>(a), static_cast<float>(b), static_cast<float>(c)};
}

TEST_F(SdkTest, ListsTheConfiguredDevicesUnderHandlesThatLast) {
  set_up_instrument("Devices=0\n");
  EXPECT_TRUE(list().empty());
  EXPECT_EQ(sdk.open_device(i1pro3::kFirstHandle), I1PRO3_NO_DEVICE);
  EXPECT_EQ(sdk.get_devices(nullptr, nullptr), I1PRO3_OK);

  set_up_instrument("Devices=3\n");
  const std::vector<I1PRO3_DeviceHandle> devices = list();
  ASSERT_EQ(devices.size(), 3u);
  // An unchanged set-up must give the same handles in the same order.
  EXPECT_EQ(list(), devices);
  std::vector<std::string> serials;
  for (const I1PRO3_DeviceHandle device : devices) {
    // Handles lie above the 32-bit range, so a caller that keeps one in 32 bits loses part of it.
    EXPECT_GT(device, UINT32_MAX);
    ASSERT_EQ(sdk.open_device(device), I1PRO3_OK);
    serials.push_back(option(device, "SerialNumber"));
    EXPECT_EQ(option(device, "DeviceTypeKey"), i1pro3::kDeviceType);
  }
  EXPECT_NE(serials[0], serials[1]);
  EXPECT_NE(serials[1], serials[2]);

  // The third instrument goes away: its handle names nothing, and it comes back closed.
  set_up_instrument("Devices=2\n");
  list();
  EXPECT_EQ(sdk.close_device(devices[2]), I1PRO3_NO_DEVICE);
  EXPECT_EQ(sdk.close_device(devices[1]), I1PRO3_OK);
  set_up_instrument("Devices=3\n");
  list();
  // The third handle is known again after the new listing, but its open state went with the
  // instrument. The first one stayed listed throughout and is still open.
  EXPECT_EQ(sdk.calibrate(devices[2]), I1PRO3_DEVICE_NOT_OPEN);
  EXPECT_EQ(sdk.calibrate(devices[0]), I1PRO3_OK);
}

TEST_F(SdkTest, KeepsOptionsPerDeviceAndRefusesWhatItDoesNotKnow) {
  set_up_instrument("Devices=2\n");
  const std::vector<I1PRO3_DeviceHandle> devices = list();
  EXPECT_EQ(sdk.set_option(devices[0], "MeasurementMode", "EmissionScan"), I1PRO3_DEVICE_NOT_OPEN);
  for (const I1PRO3_DeviceHandle device : devices) ASSERT_EQ(sdk.open_device(device), I1PRO3_OK);
  ASSERT_EQ(sdk.set_option(devices[0], "MeasurementMode", "EmissionScan"), I1PRO3_OK);
  EXPECT_EQ(option(devices[0], "MeasurementMode"), "EmissionScan");
  EXPECT_EQ(option(devices[1], "MeasurementMode"), "EmissionSpot");
  EXPECT_EQ(option(devices[1], "ColorSpaceDescription.Type"), "CIEXYZ");
  EXPECT_EQ(option(devices[1], "EmissionScanIntegrationTime"), "0.1");

  struct Case {
    const char* key;
    const char* value;
    I1PRO3_Result result;
  };
  // The integration time accepts 10 but neither 0 nor 10.01, and takes plain decimals only: no
  // exponent and no lone point. The rows run in order on one device, so the refused times must
  // leave the 10 of the second row in place.
  const Case cases[] = {
      {"EmissionScanIntegrationTime", "0.25", I1PRO3_OK},
      {"EmissionScanIntegrationTime", "10", I1PRO3_OK},
      {"EmissionScanIntegrationTime", "0", I1PRO3_INVALID_OPTION_VALUE},
      {"EmissionScanIntegrationTime", "10.01", I1PRO3_INVALID_OPTION_VALUE},
      {"EmissionScanIntegrationTime", "1e-1", I1PRO3_INVALID_OPTION_VALUE},
      {"EmissionScanIntegrationTime", ".", I1PRO3_INVALID_OPTION_VALUE},
      {"MeasurementMode", "emissionspot", I1PRO3_INVALID_OPTION_VALUE},
      {"AdaptiveMeasurement", "2", I1PRO3_INVALID_OPTION_VALUE},
      {"ColorSpaceDescription.Type", "CIELab", I1PRO3_INVALID_OPTION_VALUE},
      {"SerialNumber", "1", I1PRO3_OPTION_NOT_ACCESSIBLE},
      {"TimeUntilCalibrationExpire", "60", I1PRO3_OPTION_NOT_ACCESSIBLE},
      {"Speed", "1", I1PRO3_UNKNOWN_OPTION},
      {nullptr, "1", I1PRO3_INVALID_ARGUMENT},
      {"AdaptiveMeasurement", nullptr, I1PRO3_INVALID_ARGUMENT},
  };
  for (const Case& c : cases) {
    // Unknown and null keys cannot be read back, so only the others get a before-and-after
    // comparison.
    const bool known = c.key != nullptr && c.result != I1PRO3_UNKNOWN_OPTION;
    const std::string before = known ? option(devices[1], c.key) : "";
    EXPECT_EQ(sdk.set_option(devices[1], c.key, c.value), c.result)
        << (c.key ? c.key : "null") << " = " << (c.value ? c.value : "null");
    if (c.result == I1PRO3_OK) continue;
    // Read before the option is fetched again, so that it reflects the refused call.
    EXPECT_EQ(last_error("LastErrorNumber"), std::to_string(c.result));
    if (known) {
      EXPECT_EQ(option(devices[1], c.key), before) << c.key;
    }
  }
  char buffer[8];
  uint32_t size = sizeof buffer;
  EXPECT_EQ(sdk.get_option(devices[1], "Speed", buffer, &size), I1PRO3_UNKNOWN_OPTION);
}

TEST_F(SdkTest, ATextThatDoesNotFitIsNotWrittenAndTheSizeNeededIsGiven) {
  const I1PRO3_DeviceHandle device = ready_device();
  char buffer[16];
  std::memset(buffer, 'x', sizeof buffer);
  uint32_t size = 12;  // "EmissionSpot" needs 13
  // The refused call leaves 13 in size: 12 characters and the NUL. The next call passes that value
  // straight back as the capacity and succeeds, which is the usual ask-then-fetch sequence.
  EXPECT_EQ(sdk.get_option(device, "MeasurementMode", buffer, &size), I1PRO3_BUFFER_TOO_SMALL);
  EXPECT_EQ(size, 13u);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(sdk.get_option(device, "MeasurementMode", buffer, &size), I1PRO3_OK);
  EXPECT_STREQ(buffer, "EmissionSpot");
  EXPECT_EQ(size, 13u);
  size = 100;
  // A null buffer asks for the size only, whatever capacity is claimed.
  EXPECT_EQ(sdk.get_option(device, "MeasurementMode", nullptr, &size), I1PRO3_BUFFER_TOO_SMALL);
  EXPECT_EQ(size, 13u);
  EXPECT_EQ(sdk.get_option(device, "MeasurementMode", buffer, nullptr), I1PRO3_INVALID_ARGUMENT);
}

TEST_F(SdkTest, ACalibrationHoldsForItsModeUntilItExpires) {
  const I1PRO3_DeviceHandle device = list().at(0);
  ASSERT_EQ(sdk.open_device(device), I1PRO3_OK);
  EXPECT_EQ(sdk.trigger_measurement(device), I1PRO3_NOT_CALIBRATED);
  EXPECT_EQ(option(device, "TimeUntilCalibrationExpire"), "0");

  ASSERT_EQ(sdk.calibrate(device), I1PRO3_OK);
  EXPECT_EQ(option(device, "TimeUntilCalibrationExpire"), "1800");
  // One second before the default 1800 s are over the calibration still holds; at exactly 1800 s
  // it has expired, so the end point is excluded.
  clock.advance(1799s);
  EXPECT_EQ(option(device, "TimeUntilCalibrationExpire"), "1");
  EXPECT_EQ(sdk.trigger_measurement(device), I1PRO3_OK);
  clock.advance(1s);
  EXPECT_EQ(sdk.trigger_measurement(device), I1PRO3_CALIBRATION_EXPIRED);
  EXPECT_EQ(option(device, "TimeUntilCalibrationExpire"), "0");

  // A calibration is for the mode it was made in.
  ASSERT_EQ(sdk.calibrate(device), I1PRO3_OK);
  ASSERT_EQ(sdk.set_option(device, "MeasurementMode", "EmissionScan"), I1PRO3_OK);
  EXPECT_EQ(sdk.trigger_measurement(device), I1PRO3_NOT_CALIBRATED);
  EXPECT_EQ(option(device, "TimeUntilCalibrationExpire"), "0");
  ASSERT_EQ(sdk.calibrate(device), I1PRO3_OK);
  EXPECT_EQ(sdk.trigger_measurement(device), I1PRO3_OK);

  // Lifetime 0: expired when used, without waiting.
  set_up_instrument("CalibrationLifetime=0\n");
  // The new lifetime applies to a calibration made after the file changed, without opening the
  // device again.
  ASSERT_EQ(sdk.calibrate(device), I1PRO3_OK);
  EXPECT_EQ(sdk.trigger_measurement(device), I1PRO3_CALIBRATION_EXPIRED);
  EXPECT_NE(last_error().find("expired"), std::string::npos) << last_error();
}

TEST_F(SdkTest, MeasuresWhatTheDisplayInTheFolderEmits) {
  std::string error;
  ASSERT_TRUE(sim::write_unit(dir.path(), 3, &error)) << error;
  ASSERT_TRUE(sim::write_backlight(dir.path(), 0.5, &error)) << error;
  show({4095, 2048, 0});
  const lutcore::Xyz expected = emission();
  // Guards against a dark display, where zeros would match zeros and prove nothing.
  ASSERT_GT(expected.Y, 1.0);

  const I1PRO3_DeviceHandle device = ready_device();
  ASSERT_EQ(sdk.trigger_measurement(device), I1PRO3_OK);
  EXPECT_EQ(read(device), as_floats(expected.X, expected.Y, expected.Z));
  // The colour space is applied when the reading is fetched: the same measurement comes back as
  // xyY without another trigger.
  ASSERT_EQ(sdk.set_option(device, "ColorSpaceDescription.Type", "CIExyY"), I1PRO3_OK);
  const double sum = expected.X + expected.Y + expected.Z;
  EXPECT_EQ(read(device), as_floats(expected.X / sum, expected.Y / sum, expected.Y));

  // In standby the display emits nothing: no chromaticity to divide out.
  ASSERT_TRUE(sim::write_power(dir.path(), false, &error)) << error;
  ASSERT_EQ(sdk.trigger_measurement(device), I1PRO3_OK);
  // Still in CIExyY, where X + Y + Z is now 0; dividing by it would give NaN instead of these
  // zeros.
  EXPECT_EQ(read(device), (Reading{0, 0, 0}));
}

TEST_F(SdkTest, AMeasurementThatCannotBeMadeKeepsTheLastResult) {
  const I1PRO3_DeviceHandle device = ready_device();
  float values[3];
  // A calibration alone gives no reading to fetch.
  EXPECT_EQ(sdk.get_tristimulus(device, values), I1PRO3_NO_MEASUREMENT);
  show({1024, 1024, 1024});
  ASSERT_EQ(sdk.trigger_measurement(device), I1PRO3_OK);
  const Reading grey = read(device);

  // The SDK now gets an empty folder name, so the trigger has no display to measure.
  state_dir.clear();
  EXPECT_EQ(sdk.trigger_measurement(device), I1PRO3_MEASUREMENT_FAILED);
  EXPECT_NE(last_error().find("PVS_SIM_DIR is not set"), std::string::npos) << last_error();
  EXPECT_EQ(read(device), grey);

  state_dir = dir.path();
  // 4096 is one above 4095, the highest code the other tests show. The message must name the file
  // at fault.
  dir.write("Patch.txt", "4096,0,0\n");
  EXPECT_EQ(sdk.trigger_measurement(device), I1PRO3_SIMULATION_ERROR);
  EXPECT_NE(last_error().find(dir.file("Patch.txt")), std::string::npos) << last_error();
  EXPECT_EQ(read(device), grey);
  EXPECT_EQ(sdk.get_tristimulus(device, nullptr), I1PRO3_INVALID_ARGUMENT);

  dir.write("Instrument.txt", "Devices=lots\n");
  // Patch.txt is still bad here, yet the error names Instrument.txt: a faulty set-up is reported
  // ahead of a faulty patch.
  EXPECT_EQ(sdk.trigger_measurement(device), I1PRO3_SIMULATION_ERROR);
  EXPECT_NE(last_error().find("Instrument.txt: line 1"), std::string::npos) << last_error();
}

TEST_F(SdkTest, NoiseFollowsTheSeedTheUnitAndTheOrderOfMeasurements) {
  set_up_instrument("NoiseSeed=5\n");
  std::string error;
  ASSERT_TRUE(sim::write_unit(dir.path(), 2, &error)) << error;
  show({4095, 4095, 4095});
  // A second generator with the same seed and unit runs alongside the SDK's. Every add_noise call
  // moves it on, so it must be called once per successful trigger, in the same order, or the two
  // streams drift apart.
  sim::MeasurementNoise noise = sim::make_noise(5, 2);
  const I1PRO3_DeviceHandle device = ready_device();
  Reading first{};
  for (int i = 0; i < 3; ++i) {
    const lutcore::Xyz expected = sim::add_noise(noise, emission());
    ASSERT_EQ(sdk.trigger_measurement(device), I1PRO3_OK);
    const Reading reading = read(device);
    EXPECT_EQ(reading, as_floats(expected.X, expected.Y, expected.Z)) << "reading " << i;
    if (i == 0) first = reading;
  }
  // Shows that the noise really changed the reading; without this, a generator that adds nothing
  // would pass.
  EXPECT_NE(first[1], static_cast<float>(emission().Y));
  // A new session starts the stream again.
  ASSERT_EQ(sdk.close_device(device), I1PRO3_OK);
  // Reopening restarts the noise but keeps the calibration, since the next trigger succeeds
  // without a new one.
  ASSERT_EQ(sdk.open_device(device), I1PRO3_OK);
  ASSERT_EQ(sdk.trigger_measurement(device), I1PRO3_OK);
  EXPECT_EQ(read(device), first);
}

TEST_F(SdkTest, ATriggerFaultFiresAsOftenAsSetUp) {
  const I1PRO3_DeviceHandle device = ready_device();
  show({4095, 0, 0});
  // The first trigger uses up the single failure and the file's count drops to 0, so the second
  // trigger measures. The count lives in the file, which is why its text is checked too.
  set_up_instrument("Fail.TriggerMeasurement=10\nFail.TriggerMeasurement.Times=1\n");
  EXPECT_EQ(sdk.trigger_measurement(device), I1PRO3_MEASUREMENT_FAILED);
  EXPECT_EQ(last_error("LastErrorNumber"), "10");
  EXPECT_NE(last_error().find("Fail.TriggerMeasurement"), std::string::npos) << last_error();
  EXPECT_EQ(sdk.trigger_measurement(device), I1PRO3_OK);
  EXPECT_EQ(testsupport::read_file(dir.file("Instrument.txt")),
            "Fail.TriggerMeasurement=10\nFail.TriggerMeasurement.Times=0\n");
  const Reading red = read(device);

  // Without a Times line the fault fires on every call. Green is on the display by now, but the
  // stored red must stay.
  set_up_instrument("Fail.TriggerMeasurement=14\n");
  show({0, 4095, 0});
  EXPECT_EQ(sdk.trigger_measurement(device), I1PRO3_DEVICE_ERROR);
  EXPECT_EQ(sdk.trigger_measurement(device), I1PRO3_DEVICE_ERROR);
  EXPECT_EQ(read(device), red);

  // The warning code measures.
  set_up_instrument("Fail.TriggerMeasurement=13\n");
  // Unlike the other fault codes here, 13 still takes the measurement, so green replaces the
  // stored red.
  EXPECT_EQ(sdk.trigger_measurement(device), I1PRO3_MEASURED_WITH_WARNING);
  const lutcore::Xyz green = emission();
  EXPECT_EQ(read(device), as_floats(green.X, green.Y, green.Z));
}

TEST_F(SdkTest, AnyDeviceCallCanBeMadeToFail) {
  // The device is made ready before the faults are set up, as Fail.Calibrate would otherwise hit
  // the helper itself.
  const I1PRO3_DeviceHandle device = ready_device();
  set_up_instrument("Fail.CloseDevice=14\nFail.Calibrate=9\n");
  EXPECT_EQ(sdk.close_device(device), I1PRO3_DEVICE_ERROR);
  EXPECT_EQ(sdk.calibrate(device), I1PRO3_CALIBRATION_EXPIRED);
  EXPECT_EQ(option(device, "MeasurementMode"), "EmissionSpot");  // still open

  set_up_instrument("Fail.GetDevices=14\nFail.OpenDevice=2\n");
  I1PRO3_DeviceHandle* devices = nullptr;
  uint32_t count = 77;
  // A failed listing must leave both outputs as the caller had them.
  EXPECT_EQ(sdk.get_devices(&devices, &count), I1PRO3_DEVICE_ERROR);
  EXPECT_EQ(devices, nullptr);
  EXPECT_EQ(count, 77u);
  EXPECT_EQ(sdk.open_device(device), I1PRO3_NO_DEVICE);
}

TEST_F(SdkTest, ResetAllRestoresEveryOptionAndClearsTheLastFailure) {
  const I1PRO3_DeviceHandle device = ready_device();
  ASSERT_EQ(sdk.set_option(device, "ColorSpaceDescription.Type", "CIExyY"), I1PRO3_OK);
  ASSERT_EQ(sdk.set_option(device, "AdaptiveMeasurement", "1"), I1PRO3_OK);
  ASSERT_EQ(sdk.set_option(device, "Speed", "1"), I1PRO3_UNKNOWN_OPTION);
  EXPECT_EQ(sdk.set_global_option("Reset", "Some"), I1PRO3_INVALID_OPTION_VALUE);
  EXPECT_EQ(sdk.set_global_option("SDKVersion", "2"), I1PRO3_OPTION_NOT_ACCESSIBLE);
  EXPECT_EQ(sdk.set_global_option("Colour", "All"), I1PRO3_UNKNOWN_OPTION);
  EXPECT_EQ(last_error("LastErrorNumber"), "4");  // global calls leave the last failure

  // Reset reaches the options of a device that is already open. The measurement mode was never
  // changed in this test, so the calibration still matches it afterwards.
  ASSERT_EQ(sdk.set_global_option("Reset", "All"), I1PRO3_OK);
  EXPECT_EQ(option(device, "ColorSpaceDescription.Type"), "CIEXYZ");
  EXPECT_EQ(option(device, "AdaptiveMeasurement"), "0");
  EXPECT_EQ(last_error("LastErrorNumber"), "0");
  EXPECT_EQ(last_error(), "");
  EXPECT_EQ(sdk.trigger_measurement(device), I1PRO3_OK);  // the calibration stays
}

TEST_F(SdkTest, ReadingTheLastFailureWithASmallBufferDoesNotReplaceIt) {
  const I1PRO3_DeviceHandle device = ready_device();
  ASSERT_EQ(sdk.set_option(device, "Speed", "1"), I1PRO3_UNKNOWN_OPTION);
  const std::string text = last_error();
  char small[4];
  uint32_t size = sizeof small;
  // Asking for the size of the error text fails with a code of its own. Were that recorded as the
  // last failure, the text would change before the caller could fetch it.
  EXPECT_EQ(sdk.get_global_option("LastErrorText", small, &size), I1PRO3_BUFFER_TOO_SMALL);
  EXPECT_EQ(size, text.size() + 1);
  // Filled with 'x' so that the terminator has to come from the SDK.
  std::string buffer(size, 'x');
  EXPECT_EQ(sdk.get_global_option("LastErrorText", buffer.data(), &size), I1PRO3_OK);
  EXPECT_STREQ(buffer.c_str(), text.c_str());
  EXPECT_EQ(text, "I1PRO3_SetOption: no option \"Speed\"");
  EXPECT_EQ(sdk.get_global_option("Reset", buffer.data(), &size), I1PRO3_OPTION_NOT_ACCESSIBLE);
  EXPECT_STREQ(sdk.global_option_text("SDKVersion"), i1pro3::kSdkVersion);
  // An unknown name gives an empty string, not null; EXPECT_STREQ tells the two apart.
  EXPECT_STREQ(sdk.global_option_text("Nothing"), "");
}

formats::InstrumentAccount account_in(const std::string& folder) {
  formats::InstrumentAccount account;
  std::string error;
  EXPECT_TRUE(formats::read_instrument_account(folder, &account, &error)) << error;
  return account;
}

TEST_F(SdkTest, TakesModelledTimeOnTheFoldersAccountWithoutSleeping) {
  const I1PRO3_DeviceHandle device = ready_device();
  const sim::CodeTriple grey{1024, 1024, 1024};
  const sim::CodeTriple red{4095, 0, 0};
  // Builds the expected account with the simulator's own charging functions and default times: one
  // calibration, then each patch in turn. Grey, grey, red makes three readings but two settles, as
  // settling is charged only when the patch changes.
  formats::InstrumentAccount expected;
  sim::charge_calibration(sim::ReadingTimeModel{}, &expected);
  for (const sim::CodeTriple& patch : {grey, grey, red}) {  // the second grey does not settle
    show(patch);
    ASSERT_EQ(sdk.trigger_measurement(device), I1PRO3_OK);
    sim::charge_reading(sim::ReadingTimeModel{}, patch, emission().Y, &expected);
  }
  const formats::InstrumentAccount account = account_in(dir.path());
  EXPECT_EQ(account.readings, 3u);
  EXPECT_EQ(account.settles, 2u);
  EXPECT_EQ(account.calibrations, 1u);
  EXPECT_NEAR(account.total_s(), expected.total_s(), 1e-5);
  EXPECT_EQ(clock.slept(), 0ms);  // real time is off by default
}

TEST_F(SdkTest, SleepsForTheModelledTimeWhenAskedForRealTime) {
  // The sleeps add up as follows: calibration 2 s; first reading 0.5 s settling + 1 s = 3.5 s;
  // second reading of the same patch 1 s = 4.5 s. The calibration ends at 2 + 2 = 4 s, so the
  // second reading, begun at 3.5 s, is still allowed and the third is not.
  set_up_instrument("Time.Real=1\nTime.Reading=1\nTime.Integration=0\nTime.Settle=0.5\nTime.Calibration=2\n"
                    "CalibrationLifetime=2\n");
  const I1PRO3_DeviceHandle device = ready_device();
  EXPECT_EQ(clock.slept(), 2000ms);
  show({10, 20, 30});
  ASSERT_EQ(sdk.trigger_measurement(device), I1PRO3_OK);
  EXPECT_EQ(clock.slept(), 3500ms);
  ASSERT_EQ(sdk.trigger_measurement(device), I1PRO3_OK);
  EXPECT_EQ(clock.slept(), 4500ms);
  // The time spent counts against the calibration's lifetime (2 s from its end at 2 s).
  EXPECT_EQ(sdk.trigger_measurement(device), I1PRO3_CALIBRATION_EXPIRED);
  // The refused trigger adds nothing to the account.
  EXPECT_NEAR(account_in(dir.path()).total_s(), 4.5, 1e-9);
}

TEST_F(SdkTest, AnAccountThatCannotBeReadFailsTheCallAndStaysAsItWas) {
  const I1PRO3_DeviceHandle device = ready_device();
  ASSERT_EQ(sdk.trigger_measurement(device), I1PRO3_OK);
  const Reading before = read(device);
  // A key set twice makes the account unreadable.
  const std::string broken = "Readings=1\nReadings=2\n";
  dir.write(formats::kInstrumentTimeFile, broken);
  show({4095, 4095, 4095});
  EXPECT_EQ(sdk.trigger_measurement(device), I1PRO3_SIMULATION_ERROR);
  EXPECT_NE(last_error().find(formats::kInstrumentTimeFile), std::string::npos) << last_error();
  EXPECT_EQ(read(device), before);  // the white was not taken as measured
  // Calibrating is charged to the same account, so it fails as well. Neither call may replace the
  // broken file with a fresh one.
  EXPECT_EQ(sdk.calibrate(device), I1PRO3_SIMULATION_ERROR);
  EXPECT_EQ(testsupport::read_file(dir.file(formats::kInstrumentTimeFile)), broken);
}

}  // namespace
