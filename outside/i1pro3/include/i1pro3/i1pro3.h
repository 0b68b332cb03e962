#ifndef I1PRO3_I1PRO3_H
#define I1PRO3_I1PRO3_H
/* Our stand-in for the spectrophotometer SDK the sensor adapter links. Its instruments are
 * simulated: they measure the virtual display whose state lives in the folder named by the
 * environment variable PVS_SIM_DIR, and the instrument's own set-up (number of devices,
 * noise, faults) is read from "Instrument.txt" in the same folder (outside/i1pro3/README.md).
 *
 * Plain C interface. Every call returns a result code: 0 success, a positive I1PRO3_* code
 * otherwise (the text of the last failure is the global option "LastErrorText"). Option keys
 * and values are NUL-terminated text. Text answers go into a caller's buffer: `*size` holds
 * the buffer's capacity in bytes on entry; on success the text and its NUL are written and
 * `*size` receives the bytes written, NUL included; when the buffer is null or too small,
 * nothing is written, `*size` receives the bytes needed and the call returns
 * I1PRO3_BUFFER_TOO_SMALL. The SDK keeps its state per process and is called from one thread
 * at a time. */
#include <stdint.h>

#ifdef __cplusplus
#define I1PRO3_API extern "C" __attribute__((visibility("default")))
#else
#define I1PRO3_API __attribute__((visibility("default")))
#endif

typedef uint64_t I1PRO3_DeviceHandle;
typedef int32_t I1PRO3_Result;

enum {
  I1PRO3_OK = 0,
  I1PRO3_INVALID_ARGUMENT = 1,        /* a null pointer where an answer or a text is needed */
  I1PRO3_NO_DEVICE = 2,               /* the handle names no device of the last listing */
  I1PRO3_DEVICE_NOT_OPEN = 3,
  I1PRO3_UNKNOWN_OPTION = 4,
  I1PRO3_INVALID_OPTION_VALUE = 5,
  I1PRO3_OPTION_NOT_ACCESSIBLE = 6,   /* reading a write-only or setting a read-only option */
  I1PRO3_BUFFER_TOO_SMALL = 7,
  I1PRO3_NOT_CALIBRATED = 8,          /* no calibration for the current measurement mode */
  I1PRO3_CALIBRATION_EXPIRED = 9,
  I1PRO3_MEASUREMENT_FAILED = 10,     /* nothing measured (no display in view, a failed trigger) */
  I1PRO3_NO_MEASUREMENT = 11,         /* a result asked for before any measurement */
  I1PRO3_SIMULATION_ERROR = 12,       /* the display state or "Instrument.txt" is unreadable */
  I1PRO3_MEASURED_WITH_WARNING = 13,  /* measured, the result is available, with a warning */
  I1PRO3_DEVICE_ERROR = 14            /* the instrument stopped answering */
};

/* Lists the attached instruments. `*devices` receives the SDK's list of handles (valid until
 * the next listing), `*count` their number; either pointer may be null. A device keeps its
 * handle from one listing to the next. */
I1PRO3_API I1PRO3_Result I1PRO3_GetDevices(I1PRO3_DeviceHandle** devices, uint32_t* count);

I1PRO3_API I1PRO3_Result I1PRO3_OpenDevice(I1PRO3_DeviceHandle device);
I1PRO3_API I1PRO3_Result I1PRO3_CloseDevice(I1PRO3_DeviceHandle device);

/* Device options (the device must be open):
 *   "MeasurementMode"              "EmissionSpot" (default) or "EmissionScan"
 *   "PrecisionCalibration"         "0" (default) or "1"
 *   "AdaptiveMeasurement"          "0" (default) or "1"
 *   "EmissionScanIntegrationTime"  seconds, a plain decimal number above 0 and at most 10
 *                                  (default "0.1")
 *   "ColorSpaceDescription.Type"   "CIEXYZ" (default) or "CIExyY": the form of the tristimulus
 *   "SerialNumber", "DeviceTypeKey"  read only
 *   "TimeUntilCalibrationExpire"   read only: whole seconds left of the calibration for the
 *                                  current measurement mode, "0" when there is none */
I1PRO3_API I1PRO3_Result I1PRO3_SetOption(I1PRO3_DeviceHandle device, const char* key,
                                          const char* value);
I1PRO3_API I1PRO3_Result I1PRO3_GetOption(I1PRO3_DeviceHandle device, const char* key,
                                          char* buffer, uint32_t* size);

/* Calibrates the open device for its current measurement mode. */
I1PRO3_API I1PRO3_Result I1PRO3_Calibrate(I1PRO3_DeviceHandle device);

/* Measures what the display shows. Needs a calibration for the current mode that has not
 * expired. */
I1PRO3_API I1PRO3_Result I1PRO3_TriggerMeasurement(I1PRO3_DeviceHandle device);

/* The last measurement as three floats in the form "ColorSpaceDescription.Type" names:
 * X, Y, Z in cd/m2, or x, y, Y (x = y = 0 when X + Y + Z is not above 0). */
I1PRO3_API I1PRO3_Result I1PRO3_GetTriStimulus(I1PRO3_DeviceHandle device, float* tristimulus);

/* Global options:
 *   "LastErrorNumber", "LastErrorText"  read only: the last failure ("0" and "" before any)
 *   "SDKVersion"                        read only
 *   "Reset"                             write only: "All" returns every device option to its
 *                                       default and clears the last error */
I1PRO3_API I1PRO3_Result I1PRO3_SetGlobalOption(const char* key, const char* value);
I1PRO3_API I1PRO3_Result I1PRO3_GetGlobalOption(const char* key, char* buffer, uint32_t* size);

/* A global option's text kept by the SDK ("SDKVersion"); "" for any other key. */
I1PRO3_API const char* I1PRO3_GetGlobalOptionD(const char* key);

#endif /* I1PRO3_I1PRO3_H */
