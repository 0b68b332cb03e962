#pragma once
// Siltova: the colour-sensor adapter. Flat exports over the spectrophotometer SDK (the
// I1PRO3_ calls) for a front end that works with plain integers, floats and text pointers:
// find and open the first instrument, calibrate it for emission measurement, set options,
// trigger a measurement, read it as CIE xyY, close it.
//
// The adapter keeps its state per process (siltova/src/adapter_state.h): the device in use,
// the result of the last SDK call it recorded, the last listing, one text buffer and the last
// measurement. It never fails by itself: every export returns the SDK's own result code (or
// the data asked for). Text answers point into the adapter's one text buffer, valid until the
// next text query. Not thread-safe: call it from one thread.
#include <stdint.h>

#ifdef __cplusplus
#define SILTOVA_API extern "C" __attribute__((visibility("default")))
#else
#define SILTOVA_API __attribute__((visibility("default")))
#endif

// Lists the instruments; when at least one is found the first becomes the current device.
// Returns the number found (0 also when the listing fails; its result is recorded).
SILTOVA_API uint32_t callI1PRO3_GetDevices_retCount(void);
// The last recorded SDK result.
SILTOVA_API int32_t callI1PRO3_GetDevices_retEC(void);
// The current device's handle (0 before a listing found one); one function under two names.
SILTOVA_API uint64_t callI1PRO3_GetDevices_retDev(void);
SILTOVA_API uint64_t callI1PRO3_GetDevices_retDev_char(void);
// A listing into a list of the caller's own, and one without answers; the SDK's result,
// nothing stored.
SILTOVA_API int32_t call2I1PRO3_GetDevices(void);
SILTOVA_API int32_t call3I1PRO3_GetDevices(void);

SILTOVA_API int32_t callI1PRO3_OpenDevice_retEC(void);
SILTOVA_API const char* callI1PRO3_GetOption_I1PRO3_SERIAL_NUMBER(void);
SILTOVA_API const char* callI1PRO3_GetOption_I1PRO3_DEVICE_TYPE_KEY(void);

// Emission calibration: spot or scan, with or without precision calibration. Each sets the
// measurement mode (and "PrecisionCalibration" = "1" for the precision variants), then
// calibrates; returns the calibration's result.
SILTOVA_API int32_t callI1PRO3_Calibrate(void);
SILTOVA_API int32_t callI1PRO3_Calibrate_woPrecision(void);
SILTOVA_API int32_t callI1PRO3_Calibrate_EMISSION_SCAN(void);
SILTOVA_API int32_t callI1PRO3_Calibrate_EMISSION_SCAN_woPrecision(void);

SILTOVA_API int32_t callI1PRO3_EMISSION_SCAN_INTEGRATION_TIME(const char* value);
// Sends "1" when the low byte of `flag` is non-zero, else "0".
SILTOVA_API int32_t callI1PRO3_SetOption_l1PRO3_ADAPTIVE_MEASUREMENT_KEY(int32_t flag);
SILTOVA_API int32_t callI1PRO3_GetOption_1PRO3_TIME_UNTIL_CALIBRATION_EXPIRE_retEC(void);
SILTOVA_API const char* callI1PRO3_GetOption_1PRO3_TIME_UNTIL_CALIBRATION_EXPIRE(void);

// Measures as CIE xyY: sets the colour space, triggers, reads the result. Returns 0, or 13
// (measured, with a warning), only when x, y, Y now hold this measurement; otherwise the code
// of the first call that failed (setting the colour space, the trigger or the read), and x, y,
// Y keep their values.
SILTOVA_API int32_t callTriggerMeasurement_retEC(void);
SILTOVA_API float callTriggerMeasurement_retTristimulus_x(void);
SILTOVA_API float callTriggerMeasurement_retTristimulus_y(void);
SILTOVA_API float callTriggerMeasurement_retTristimulus_Y(void);

// Closes the current device; when that succeeds, resets the SDK's global options.
SILTOVA_API int32_t callI1PRO3_CloseDevice(void);

SILTOVA_API const char* callI1PRO3_GetGlobalOption_I1PRO3_LAST_ERROR_TEXT(void);
SILTOVA_API const char* callI1PRO3_GetGlobalOption_I1PRO3_LAST_ERROR_NUMBER(void);
// The SDK's own version text.
SILTOVA_API const char* callI1PRO3_GetGlobalOptionD_I1PRO3_SDK_VERSION(void);

// Connection tests for the front end: a + b (wrapping), and "Hello, World!".
SILTOVA_API int32_t addNum(int32_t a, int32_t b);
SILTOVA_API const char* HelloWorld(void);
