#pragma once
// The account of the time an instrument has taken, as it keeps it in "InstrumentTime.txt" in
// the folder it works in: readings, settles and calibrations with their seconds, and the patch
// read last. The simulated instrument and vpanel write it (sim/reading_time.h models the time);
// a calibration run reads it to report the instrument's time per stage.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lutcore/patch_codes.h"

namespace formats {

using lutcore::CodeTriple;

inline constexpr char kInstrumentTimeFile[] = "InstrumentTime.txt";

// Seconds as the account and the time model's settings write them: digits with at most one
// point (no sign, exponent or blanks), finite. False for anything else, `*value` untouched.
bool parse_plain_seconds(std::string_view text, double* value);

// The time taken so far, by kind, and the patch read last (for the settling time).
struct InstrumentAccount {
  uint64_t readings = 0;
  uint64_t settles = 0;
  uint64_t calibrations = 0;
  double reading_s = 0.0;  // fixed and integration time of the readings
  double settle_s = 0.0;
  double calibration_s = 0.0;
  std::optional<CodeTriple> last_patch;

  double total_s() const { return reading_s + settle_s + calibration_s; }
};

// The account's file: lines "Key=Value" (Readings, Settles, Calibrations, ReadingSeconds,
// SettleSeconds, CalibrationSeconds, TotalSeconds, and LastPatch=R,G,B once a patch was read).
std::string format_instrument_account(const InstrumentAccount& account);
// Strict: every key but LastPatch once, no other key; TotalSeconds is recomputed from the rest.
bool parse_instrument_account(std::string_view text, InstrumentAccount* account, std::string* error);
// The file in `dir`; a fresh account when there is none. The error names the file.
bool read_instrument_account(const std::string& dir, InstrumentAccount* account, std::string* error);
std::string instrument_account_path(const std::string& dir);
// Replaces the file in `dir` whole (a reader never sees half of it).
bool write_instrument_account(const std::string& dir, const InstrumentAccount& account,
                              std::string* error);

}  // namespace formats
