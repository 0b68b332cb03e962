#pragma once
// The state of a simulated display that more than one process sees. The serial display
// simulator keeps there what the display was given over its control line (power, backlight,
// LUT memories, white-balance data); the simulated instrument measures the panel through it;
// the front end puts there the patch it shows on screen. It lives in one folder (named by the
// environment variable PVS_SIM_DIR), one file per item, each written beside its name and
// renamed into place, so that a reader never sees half an item:
//
//   "Unit.txt"          the simulated unit, decimal 0..4294967295
//   "Power.txt"         1 the panel shows its input, 0 standby (the panel emits nothing)
//   "Backlight.txt"     the backlight level, as "PanelBacklight.txt" holds it
//   "Lut3D.bin"         the 3D-LUT image in the display's LUT memory (29479 bytes)
//   "Lut1D.bin"         the 1D-LUT image in the display's LUT memory (6144 bytes)
//   "WhiteBalance.csv"  the white-balance table, 1024 lines R,G,B
//   "Patch.txt"         the patch on screen: drive codes R,G,B, each 0..4095
//
// A missing item holds the display's default: unit 0, power on, full backlight, no LUT (the
// identity), no white-balance table, a black patch. Writers refuse what a reader would refuse,
// so the folder always reads back.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/measurement.h"
#include "sim/panel_luts.h"

namespace sim {

inline constexpr char kDisplayStateVariable[] = "PVS_SIM_DIR";

enum class StateItem { kUnit, kPower, kBacklight, kLut3D, kLut1D, kWhiteBalance, kPatch };

// The file that holds an item, e.g. "Lut3D.bin".
const char* state_file_name(StateItem item);

struct DisplayState {
  uint32_t unit = 0;
  bool power = true;
  double backlight = 1.0;
  PanelLuts luts;  // gains stay at 1: the display's white balance is its table
  CodeTriple patch{0.0, 0.0, 0.0};
};

// The folder PVS_SIM_DIR names; empty when it is not set.
std::string display_state_dir();

// Every item of the folder, defaults for the missing ones. False, with `*error` naming the file
// and what is wrong with it, when an item cannot be read or is malformed; `*state` is untouched.
bool read_display_state(const std::string& dir, DisplayState* state, std::string* error);

// Writers, one per item; each replaces its file atomically and leaves it as it was on failure.
bool write_unit(const std::string& dir, uint32_t unit, std::string* error);
bool write_power(const std::string& dir, bool on, std::string* error);
// A level above 0 and at most 1.
bool write_backlight(const std::string& dir, double level, std::string* error);
// The bytes a display keeps in its LUT memory: a 29479-byte image with a valid check byte and
// codes 0..4095 (3D), a 6144-byte image of codes 0..4095 (1D).
bool write_lut3d_image(const std::string& dir, std::string_view image, std::string* error);
bool write_lut1d_image(const std::string& dir, std::string_view image, std::string* error);
// 1024 entries.
bool write_white_balance(const std::string& dir, const std::vector<LutEntry>& table,
                         std::string* error);
// Integer drive codes 0..4095.
bool write_patch(const std::string& dir, const CodeTriple& drive, std::string* error);
// Back to the default (a LUT memory reset, the white-balance data cleared). A missing file is
// not an error.
bool clear_state_item(const std::string& dir, StateItem item, std::string* error);

// The display as the panel model sees it: the unit's panel behind the LUTs, at the backlight.
VirtualPanel display_panel(const DisplayState& state);
// What the display emits for the patch on screen: nothing in standby.
lutcore::Xyz display_emission(const DisplayState& state);

}  // namespace sim
