#pragma once
// The simulated instrument's own set-up: "Instrument.txt" in the display state folder, so that
// a test or a calibration run can give it devices, noise and faults. Lines "Key=Value" (blanks
// around key and value, a CR line end, blank lines and lines starting with '#' are allowed):
//
//   Devices=N                  instruments attached, 0..16 (default 1; 0: no device)
//   NoiseSeed=S                instrument noise from seed S, 0..2^64-1 (default: no noise)
//   CalibrationLifetime=T      seconds a calibration stays valid, 0..31536000 (default 1800;
//                              0: every calibration has expired when it is used)
//   Fail.<Call>=C              the call fails with result code C (non-zero); for
//                              TriggerMeasurement, code 13 measures and returns 13
//   Fail.<Call>.Times=N        only the next N calls fail; each one spent rewrites the line
//                              with the count left (default: every call)
//   Time.Reading=S, Time.Integration=S, Time.IntegrationMax=S, Time.Settle=S,
//   Time.Calibration=S, Time.Real=0|1
//                              the reading-time model (sim/reading_time.h): seconds 0..3600,
//                              defaults 0.4, 0.5, 3, 0.2, 5; Time.Real=1 sleeps for the time
//
// <Call> is one of GetDevices, OpenDevice, CloseDevice, SetOption, GetOption, Calibrate,
// TriggerMeasurement, GetTriStimulus. A missing file is one healthy device without noise; an
// unknown key, a repeated key or a bad value makes the file unreadable.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sim/reading_time.h"

namespace i1pro3 {

inline constexpr char kConfigFileName[] = "Instrument.txt";

enum class Call {
  kGetDevices,
  kOpenDevice,
  kCloseDevice,
  kSetOption,
  kGetOption,
  kCalibrate,
  kTriggerMeasurement,
  kGetTriStimulus,
};
inline constexpr int kCallCount = 8;

// The name a call has in the file, e.g. "TriggerMeasurement".
const char* call_name(Call call);

struct Fault {
  int32_t code = 0;
  std::optional<uint32_t> times;  // calls left to fail; none: every call
  int times_line = -1;            // 0-based line of the Times key in the file
};

struct InstrumentConfig {
  uint32_t devices = 1;
  std::optional<uint64_t> noise_seed;
  uint32_t calibration_lifetime_s = 1800;
  std::array<std::optional<Fault>, kCallCount> faults;
  sim::ReadingTimeModel reading_time;

  const std::optional<Fault>& fault(Call call) const { return faults[static_cast<int>(call)]; }
};

// False, with `*error` naming the line (1-based) and what is wrong, for a malformed text;
// `*config` is then untouched.
bool parse_instrument_config(std::string_view text, InstrumentConfig* config, std::string* error);

// The file in `dir`; defaults when `dir` is empty or holds no such file. On failure `*error`
// names the file.
bool read_instrument_config(const std::string& dir, InstrumentConfig* config, std::string* error);

// Counts down a fault with a number of times: rewrites its Times line in the file with one
// less, leaving every other line as it was. Called after the fault has fired.
bool spend_fault(const std::string& dir, Call call, std::string* error);

}  // namespace i1pro3
