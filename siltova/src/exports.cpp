// The adapter's exports: each makes its SDK calls in a fixed order on the current device and
// records the results its interface says it records.
#include <cstring>

#include "adapter_state.h"
#include "i1pro3/i1pro3.h"
#include "siltova/siltova.h"

namespace siltova {
namespace {

constexpr char kHello[] = "Hello, World!";

I1PRO3_Result record(I1PRO3_Result result) {
  adapter_state().last_result = result;
  return result;
}

I1PRO3_Result set_option(const char* key, const char* value) {
  return record(I1PRO3_SetOption(adapter_state().current_device, key, value));
}

// A text query into the text buffer, recorded. The buffer is zeroed first, so that a failed
// query reads as "". The SDK gets the buffer's whole capacity every time: it reports the size
// it wrote or needed through `text_size`, and passing that on to the next query would refuse
// longer texts, or promise more room than the buffer has.
template <typename Query>
I1PRO3_Result text_query(Query query) {
  AdapterState& state = adapter_state();
  std::memset(state.text, 0, sizeof state.text);
  state.text_size = kTextBufferBytes;
  const I1PRO3_Result result = record(query(state.text, &state.text_size));
  state.text[kTextBufferBytes - 1] = '\0';
  return result;
}

// A device option of the current device into the text buffer; the result, recorded.
I1PRO3_Result device_option_query(const char* key) {
  return text_query([key](char* buffer, uint32_t* size) {
    return I1PRO3_GetOption(adapter_state().current_device, key, buffer, size);
  });
}

const char* device_option_text(const char* key) {
  device_option_query(key);
  return adapter_state().text;
}

const char* global_option_text(const char* key) {
  text_query([key](char* buffer, uint32_t* size) { return I1PRO3_GetGlobalOption(key, buffer, size); });
  return adapter_state().text;
}

I1PRO3_Result calibrate(const char* mode, bool precision) {
  set_option("MeasurementMode", mode);
  if (precision) set_option("PrecisionCalibration", "1");
  return record(I1PRO3_Calibrate(adapter_state().current_device));
}

}  // namespace
}  // namespace siltova

using siltova::adapter_state;
using siltova::record;

uint32_t callI1PRO3_GetDevices_retCount(void) {
  siltova::AdapterState& state = adapter_state();
  I1PRO3_DeviceHandle* list = nullptr;
  uint32_t count = 0;
  // A listing that fails counts as one that found nothing: its list is not read.
  if (record(I1PRO3_GetDevices(&list, &count)) != I1PRO3_OK) count = 0;
  state.device_list = list;
  state.device_count = count;
  if (count > 0) state.current_device = list[0];
  return count;
}

int32_t callI1PRO3_GetDevices_retEC(void) { return adapter_state().last_result; }

uint64_t callI1PRO3_GetDevices_retDev(void) { return adapter_state().current_device; }

uint64_t callI1PRO3_GetDevices_retDev_char(void)
    __attribute__((alias("callI1PRO3_GetDevices_retDev")));

int32_t call2I1PRO3_GetDevices(void) {
  I1PRO3_DeviceHandle* list = nullptr;
  return I1PRO3_GetDevices(&list, nullptr);
}

int32_t call3I1PRO3_GetDevices(void) { return I1PRO3_GetDevices(nullptr, nullptr); }

int32_t callI1PRO3_OpenDevice_retEC(void) {
  return record(I1PRO3_OpenDevice(adapter_state().current_device));
}

const char* callI1PRO3_GetOption_I1PRO3_SERIAL_NUMBER(void) {
  return siltova::device_option_text("SerialNumber");
}

const char* callI1PRO3_GetOption_I1PRO3_DEVICE_TYPE_KEY(void) {
  return siltova::device_option_text("DeviceTypeKey");
}

int32_t callI1PRO3_Calibrate(void) { return siltova::calibrate("EmissionSpot", true); }

int32_t callI1PRO3_Calibrate_woPrecision(void) { return siltova::calibrate("EmissionSpot", false); }

int32_t callI1PRO3_Calibrate_EMISSION_SCAN(void) { return siltova::calibrate("EmissionScan", true); }

int32_t callI1PRO3_Calibrate_EMISSION_SCAN_woPrecision(void) {
  return siltova::calibrate("EmissionScan", false);
}

int32_t callI1PRO3_EMISSION_SCAN_INTEGRATION_TIME(const char* value) {
  return siltova::set_option("EmissionScanIntegrationTime", value);
}

int32_t callI1PRO3_SetOption_l1PRO3_ADAPTIVE_MEASUREMENT_KEY(int32_t flag) {
  return siltova::set_option("AdaptiveMeasurement", (flag & 0xFF) != 0 ? "1" : "0");
}

int32_t callI1PRO3_GetOption_1PRO3_TIME_UNTIL_CALIBRATION_EXPIRE_retEC(void) {
  return siltova::device_option_query("TimeUntilCalibrationExpire");
}

const char* callI1PRO3_GetOption_1PRO3_TIME_UNTIL_CALIBRATION_EXPIRE(void) {
  return siltova::device_option_text("TimeUntilCalibrationExpire");
}

// Every call of the measurement counts: a colour space that cannot be set would be read as
// X, Y, Z, and a read that fails would leave the previous patch's values, so either ends the
// measurement with its own code. A warned trigger (13) whose result is read returns 13.
int32_t callTriggerMeasurement_retEC(void) {
  siltova::AdapterState& state = adapter_state();
  const I1PRO3_Result colour_space = siltova::set_option("ColorSpaceDescription.Type", "CIExyY");
  if (colour_space != I1PRO3_OK) return colour_space;  // nothing triggered, x, y, Y kept
  const I1PRO3_Result measured = record(I1PRO3_TriggerMeasurement(state.current_device));
  if (measured != I1PRO3_OK && measured != I1PRO3_MEASURED_WITH_WARNING) return measured;
  float xyY[3] = {};
  const I1PRO3_Result read = I1PRO3_GetTriStimulus(state.current_device, xyY);
  if (read != I1PRO3_OK) return record(read);  // the last measurement stays as it was
  state.x = xyY[0];
  state.y = xyY[1];
  state.Y = xyY[2];
  if (measured == I1PRO3_MEASURED_WITH_WARNING) return measured;
  return record(read);
}

float callTriggerMeasurement_retTristimulus_x(void) { return adapter_state().x; }

float callTriggerMeasurement_retTristimulus_y(void) { return adapter_state().y; }

float callTriggerMeasurement_retTristimulus_Y(void) { return adapter_state().Y; }

int32_t callI1PRO3_CloseDevice(void) {
  if (record(I1PRO3_CloseDevice(adapter_state().current_device)) == I1PRO3_OK) {
    record(I1PRO3_SetGlobalOption("Reset", "All"));
  }
  return adapter_state().last_result;
}

const char* callI1PRO3_GetGlobalOption_I1PRO3_LAST_ERROR_TEXT(void) {
  return siltova::global_option_text("LastErrorText");
}

const char* callI1PRO3_GetGlobalOption_I1PRO3_LAST_ERROR_NUMBER(void) {
  return siltova::global_option_text("LastErrorNumber");
}

const char* callI1PRO3_GetGlobalOptionD_I1PRO3_SDK_VERSION(void) {
  return I1PRO3_GetGlobalOptionD("SDKVersion");
}

int32_t addNum(int32_t a, int32_t b) {
  // Wraps around as the two's-complement sum, without signed overflow.
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

const char* HelloWorld(void) { return siltova::kHello; }
