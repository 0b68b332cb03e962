// The adapter's exports against the SDK stand-in and its simulated instrument, as a front end
// calls them. Each test starts from an SDK and an adapter as a process loads them.
#include <gtest/gtest.h>

#include <climits>
#include <array>
#include <cstdlib>
#include <string>

#include "adapter_state.h"
#include "i1pro3/i1pro3.h"
#include "process_sdk.h"
#include "sdk.h"
#include "sim/display_state.h"
#include "siltova/siltova.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace {

class AdapterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    i1pro3::reset_process_sdk();
    siltova::adapter_state() = siltova::AdapterState{};
  }

  void set_up_instrument(const std::string& text) { dir.write("Instrument.txt", text); }

  void show(const sim::CodeTriple& patch) {
    std::string error;
    ASSERT_TRUE(sim::write_patch(dir.path(), patch, &error)) << error;
  }

  // The option as the SDK holds it for the current device.
  std::string sdk_option(const char* key) {
    char buffer[64] = {};
    uint32_t size = sizeof buffer;
    EXPECT_EQ(I1PRO3_GetOption(callI1PRO3_GetDevices_retDev(), key, buffer, &size), I1PRO3_OK)
        << key;
    return buffer;
  }

  // What the instrument reads now, in the form the adapter asks for.
  std::array<float, 3> sdk_xyY() {
    const I1PRO3_DeviceHandle device = callI1PRO3_GetDevices_retDev();
    EXPECT_EQ(I1PRO3_SetOption(device, "ColorSpaceDescription.Type", "CIExyY"), I1PRO3_OK);
    EXPECT_EQ(I1PRO3_TriggerMeasurement(device), I1PRO3_OK);
    std::array<float, 3> xyY{};
    EXPECT_EQ(I1PRO3_GetTriStimulus(device, xyY.data()), I1PRO3_OK);
    return xyY;
  }

  std::array<float, 3> adapter_xyY() {
    return {callTriggerMeasurement_retTristimulus_x(), callTriggerMeasurement_retTristimulus_y(),
            callTriggerMeasurement_retTristimulus_Y()};
  }

  // Listed, opened and calibrated as the front end does it.
  void open_calibrated() {
    ASSERT_GE(callI1PRO3_GetDevices_retCount(), 1u);
    ASSERT_EQ(callI1PRO3_OpenDevice_retEC(), I1PRO3_OK);
    ASSERT_EQ(callI1PRO3_Calibrate(), I1PRO3_OK);
  }

  testsupport::TempDir dir;
  testsupport::ScopedEnv display_folder{sim::kDisplayStateVariable, dir.path()};
};

TEST_F(AdapterTest, ListingNoDeviceKeepsTheCurrentOneAndSeveralPicksTheFirst) {
  set_up_instrument("Devices=0\n");
  EXPECT_EQ(callI1PRO3_GetDevices_retCount(), 0u);
  EXPECT_EQ(callI1PRO3_GetDevices_retEC(), I1PRO3_OK);
  EXPECT_EQ(callI1PRO3_GetDevices_retDev(), 0u);
  EXPECT_EQ(callI1PRO3_OpenDevice_retEC(), I1PRO3_NO_DEVICE);

  set_up_instrument("Devices=3\n");
  EXPECT_EQ(callI1PRO3_GetDevices_retCount(), 3u);
  EXPECT_EQ(callI1PRO3_GetDevices_retDev(), i1pro3::kFirstHandle);  // all 64 bits
  EXPECT_EQ(callI1PRO3_GetDevices_retDev_char(), i1pro3::kFirstHandle);
  EXPECT_EQ(siltova::adapter_state().device_list[2], i1pro3::kFirstHandle + 2);

  set_up_instrument("Devices=0\n");
  EXPECT_EQ(callI1PRO3_GetDevices_retCount(), 0u);
  EXPECT_EQ(callI1PRO3_GetDevices_retDev(), i1pro3::kFirstHandle);

  // A listing that fails reports no device and keeps the current one.
  set_up_instrument("Devices=2\nFail.GetDevices=14\n");
  EXPECT_EQ(callI1PRO3_GetDevices_retCount(), 0u);
  EXPECT_EQ(callI1PRO3_GetDevices_retEC(), I1PRO3_DEVICE_ERROR);
  EXPECT_EQ(callI1PRO3_GetDevices_retDev(), i1pro3::kFirstHandle);

  // The uncounted listings return the SDK's result and store nothing.
  EXPECT_EQ(call2I1PRO3_GetDevices(), I1PRO3_DEVICE_ERROR);
  EXPECT_EQ(call3I1PRO3_GetDevices(), I1PRO3_DEVICE_ERROR);
  set_up_instrument("Devices=2\n");
  EXPECT_EQ(call2I1PRO3_GetDevices(), I1PRO3_OK);
  EXPECT_EQ(call3I1PRO3_GetDevices(), I1PRO3_OK);
  EXPECT_EQ(callI1PRO3_GetDevices_retEC(), I1PRO3_DEVICE_ERROR);
  EXPECT_EQ(siltova::adapter_state().device_count, 0u);
}

TEST_F(AdapterTest, EachCalibrationVariantSetsItsOptionsAndCalibratesForItsMode) {
  struct Variant {
    const char* name;
    int32_t (*calibrate)();
    const char* mode;
    bool precision;
  };
  const Variant variants[] = {
      {"spot", callI1PRO3_Calibrate, "EmissionSpot", true},
      {"spot without precision", callI1PRO3_Calibrate_woPrecision, "EmissionSpot", false},
      {"scan", callI1PRO3_Calibrate_EMISSION_SCAN, "EmissionScan", true},
      {"scan without precision", callI1PRO3_Calibrate_EMISSION_SCAN_woPrecision, "EmissionScan",
       false},
  };
  ASSERT_EQ(callI1PRO3_GetDevices_retCount(), 1u);
  ASSERT_EQ(callI1PRO3_OpenDevice_retEC(), I1PRO3_OK);
  const I1PRO3_DeviceHandle device = callI1PRO3_GetDevices_retDev();
  for (const Variant& v : variants) {
    // Start from the other mode, so that the variant must set its own.
    const char* other = std::string(v.mode) == "EmissionSpot" ? "EmissionScan" : "EmissionSpot";
    ASSERT_EQ(I1PRO3_SetOption(device, "MeasurementMode", other), I1PRO3_OK);
    ASSERT_EQ(I1PRO3_SetOption(device, "PrecisionCalibration", "0"), I1PRO3_OK);
    set_up_instrument("");
    EXPECT_EQ(v.calibrate(), I1PRO3_OK) << v.name;
    EXPECT_EQ(sdk_option("MeasurementMode"), v.mode) << v.name;
    EXPECT_EQ(sdk_option("PrecisionCalibration"), v.precision ? "1" : "0") << v.name;
    EXPECT_EQ(I1PRO3_TriggerMeasurement(device), I1PRO3_OK) << v.name;  // calibrated for it

    // The calibration's result is what counts: failed option settings are not tested...
    set_up_instrument("Fail.SetOption=5\n");
    EXPECT_EQ(v.calibrate(), I1PRO3_OK) << v.name;
    EXPECT_EQ(callI1PRO3_GetDevices_retEC(), I1PRO3_OK) << v.name;
    // ...and a failed calibration is returned and recorded.
    set_up_instrument("Fail.Calibrate=14\n");
    EXPECT_EQ(v.calibrate(), I1PRO3_DEVICE_ERROR) << v.name;
    EXPECT_EQ(callI1PRO3_GetDevices_retEC(), I1PRO3_DEVICE_ERROR) << v.name;
  }
}

TEST_F(AdapterTest, ATriggerThatMeasuresUpdatesXyYAndOneThatFailsLeavesThem) {
  show({4095, 2048, 1024});
  open_calibrated();
  ASSERT_EQ(callTriggerMeasurement_retEC(), I1PRO3_OK);
  EXPECT_EQ(sdk_option("ColorSpaceDescription.Type"), "CIExyY");
  const std::array<float, 3> orange = adapter_xyY();
  EXPECT_EQ(orange, sdk_xyY());
  EXPECT_GT(orange[2], 1.0f);

  show({0, 1024, 4095});
  for (const int32_t code : {int32_t{I1PRO3_MEASUREMENT_FAILED}, int32_t{I1PRO3_DEVICE_ERROR}, -7}) {
    set_up_instrument("Fail.TriggerMeasurement=" + std::to_string(code) + "\n");
    EXPECT_EQ(callTriggerMeasurement_retEC(), code);
    EXPECT_EQ(callI1PRO3_GetDevices_retEC(), code);
    EXPECT_EQ(adapter_xyY(), orange) << code;
  }
  // Expired: the instrument refuses, the values stay.
  set_up_instrument("CalibrationLifetime=0\n");
  ASSERT_EQ(callI1PRO3_Calibrate(), I1PRO3_OK);
  EXPECT_EQ(callTriggerMeasurement_retEC(), I1PRO3_CALIBRATION_EXPIRED);
  EXPECT_EQ(adapter_xyY(), orange);

  // 13: measured with a warning; the values are the new patch's and 13 stays recorded.
  set_up_instrument("Fail.TriggerMeasurement=13\nFail.TriggerMeasurement.Times=1\n");
  ASSERT_EQ(callI1PRO3_Calibrate(), I1PRO3_OK);
  EXPECT_EQ(callTriggerMeasurement_retEC(), I1PRO3_MEASURED_WITH_WARNING);
  EXPECT_EQ(callI1PRO3_GetDevices_retEC(), I1PRO3_MEASURED_WITH_WARNING);
  const std::array<float, 3> blue = adapter_xyY();
  EXPECT_NE(blue, orange);
  EXPECT_EQ(blue, sdk_xyY());
}

TEST_F(AdapterTest, AMeasurementFailsWithTheCodeOfAnyOfItsCallsThatFails) {
  show({4095, 4095, 4095});
  open_calibrated();
  ASSERT_EQ(callTriggerMeasurement_retEC(), I1PRO3_OK);
  const std::array<float, 3> white = adapter_xyY();

  const struct {
    const char* faults;
    int32_t code;
  } cases[] = {
      // The colour space cannot be set: nothing read, not X, Y, Z taken for x, y, Y.
      {"Fail.SetOption=5\n", I1PRO3_INVALID_OPTION_VALUE},
      // Measured, but the result cannot be read, with or without a warning.
      {"Fail.GetTriStimulus=14\n", I1PRO3_DEVICE_ERROR},
      {"Fail.TriggerMeasurement=13\nFail.GetTriStimulus=10\n", I1PRO3_MEASUREMENT_FAILED},
  };
  for (const auto& c : cases) {
    set_up_instrument("");
    ASSERT_EQ(I1PRO3_SetOption(callI1PRO3_GetDevices_retDev(), "ColorSpaceDescription.Type", "CIEXYZ"),
              I1PRO3_OK);
    show({0, 0, 0});
    set_up_instrument(c.faults);
    EXPECT_EQ(callTriggerMeasurement_retEC(), c.code) << c.faults;
    EXPECT_EQ(callI1PRO3_GetDevices_retEC(), c.code) << c.faults;
    EXPECT_EQ(adapter_xyY(), white) << c.faults;  // the previous patch's, still
  }
  // Healthy again: the patch on screen, in x, y, Y.
  set_up_instrument("");
  ASSERT_EQ(callTriggerMeasurement_retEC(), I1PRO3_OK);
  const std::array<float, 3> black = adapter_xyY();
  EXPECT_NE(black, white);
  EXPECT_EQ(black, sdk_xyY());
}

TEST_F(AdapterTest, TheAdaptiveFlagCountsOnlyItsLowByte) {
  ASSERT_EQ(callI1PRO3_GetDevices_retCount(), 1u);
  ASSERT_EQ(callI1PRO3_OpenDevice_retEC(), I1PRO3_OK);
  const struct {
    int32_t flag;
    const char* sent;
  } cases[] = {{1, "1"}, {0, "0"}, {256, "0"}, {257, "1"}, {-1, "1"}, {0x7FFFFF00, "0"}};
  for (const auto& c : cases) {
    EXPECT_EQ(callI1PRO3_SetOption_l1PRO3_ADAPTIVE_MEASUREMENT_KEY(c.flag), I1PRO3_OK) << c.flag;
    EXPECT_EQ(sdk_option("AdaptiveMeasurement"), c.sent) << c.flag;
  }
  EXPECT_EQ(callI1PRO3_EMISSION_SCAN_INTEGRATION_TIME("0.5"), I1PRO3_OK);
  EXPECT_EQ(sdk_option("EmissionScanIntegrationTime"), "0.5");
  EXPECT_EQ(callI1PRO3_EMISSION_SCAN_INTEGRATION_TIME("-1"), I1PRO3_INVALID_OPTION_VALUE);
  EXPECT_EQ(callI1PRO3_GetDevices_retEC(), I1PRO3_INVALID_OPTION_VALUE);
}

TEST_F(AdapterTest, AFailedCloseSkipsTheGlobalReset) {
  open_calibrated();
  ASSERT_EQ(callTriggerMeasurement_retEC(), I1PRO3_OK);  // leaves the device at CIExyY
  set_up_instrument("Fail.CloseDevice=14\n");
  EXPECT_EQ(callI1PRO3_CloseDevice(), I1PRO3_DEVICE_ERROR);
  EXPECT_EQ(callI1PRO3_GetDevices_retEC(), I1PRO3_DEVICE_ERROR);
  EXPECT_EQ(sdk_option("ColorSpaceDescription.Type"), "CIExyY");  // no reset
  EXPECT_STREQ(callI1PRO3_GetGlobalOption_I1PRO3_LAST_ERROR_NUMBER(), "14");

  set_up_instrument("");
  EXPECT_EQ(callI1PRO3_CloseDevice(), I1PRO3_OK);
  EXPECT_STREQ(callI1PRO3_GetGlobalOption_I1PRO3_LAST_ERROR_NUMBER(), "0");  // reset
  EXPECT_EQ(callI1PRO3_GetDevices_retDev(), i1pro3::kFirstHandle);            // kept
  EXPECT_EQ(callI1PRO3_OpenDevice_retEC(), I1PRO3_OK);
  EXPECT_EQ(sdk_option("ColorSpaceDescription.Type"), "CIEXYZ");  // reset

  // A close that the SDK refuses (the device is closed already) returns its code.
  EXPECT_EQ(callI1PRO3_CloseDevice(), I1PRO3_OK);
  EXPECT_EQ(callI1PRO3_CloseDevice(), I1PRO3_DEVICE_NOT_OPEN);
}

TEST_F(AdapterTest, TextQueriesAnswerInTheOneBufferWhateverTheLengthBefore) {
  open_calibrated();
  const char* serial = callI1PRO3_GetOption_I1PRO3_SERIAL_NUMBER();
  EXPECT_STREQ(serial, "1000001");
  EXPECT_STREQ(callI1PRO3_GetOption_I1PRO3_DEVICE_TYPE_KEY(), i1pro3::kDeviceType);
  EXPECT_EQ(callI1PRO3_GetOption_I1PRO3_DEVICE_TYPE_KEY(), serial);  // one buffer
  EXPECT_EQ(callI1PRO3_GetOption_1PRO3_TIME_UNTIL_CALIBRATION_EXPIRE_retEC(), I1PRO3_OK);
  const int seconds = std::atoi(callI1PRO3_GetOption_1PRO3_TIME_UNTIL_CALIBRATION_EXPIRE());
  EXPECT_GT(seconds, 1790);
  EXPECT_LE(seconds, 1800);

  // A longer text after a short one comes back whole.
  ASSERT_EQ(callI1PRO3_GetOption_I1PRO3_SERIAL_NUMBER(), serial);
  EXPECT_EQ(callI1PRO3_EMISSION_SCAN_INTEGRATION_TIME("slow"), I1PRO3_INVALID_OPTION_VALUE);
  EXPECT_STREQ(callI1PRO3_GetGlobalOption_I1PRO3_LAST_ERROR_TEXT(),
               "I1PRO3_SetOption: \"slow\" is no value of option \"EmissionScanIntegrationTime\"");
  EXPECT_STREQ(callI1PRO3_GetGlobalOption_I1PRO3_LAST_ERROR_NUMBER(), "5");

  // A failed query reads as an empty text, not the one before.
  ASSERT_EQ(callI1PRO3_CloseDevice(), I1PRO3_OK);
  EXPECT_STREQ(callI1PRO3_GetOption_I1PRO3_SERIAL_NUMBER(), "");
  EXPECT_EQ(callI1PRO3_GetDevices_retEC(), I1PRO3_DEVICE_NOT_OPEN);
  EXPECT_EQ(callI1PRO3_GetOption_1PRO3_TIME_UNTIL_CALIBRATION_EXPIRE_retEC(),
            I1PRO3_DEVICE_NOT_OPEN);

  EXPECT_EQ(callI1PRO3_GetGlobalOptionD_I1PRO3_SDK_VERSION(), I1PRO3_GetGlobalOptionD("SDKVersion"));
  EXPECT_STREQ(callI1PRO3_GetGlobalOptionD_I1PRO3_SDK_VERSION(), i1pro3::kSdkVersion);
}

TEST(AdapterConnectionTests, AddAndGreet) {
  EXPECT_EQ(addNum(2, 40), 42);
  EXPECT_EQ(addNum(-5, 3), -2);
  EXPECT_EQ(addNum(INT_MAX, 1), INT_MIN);  // wraps, no overflow
  EXPECT_STREQ(HelloWorld(), "Hello, World!");
}

}  // namespace
