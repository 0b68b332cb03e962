/*
 * Keeps the state of the simulated display as a folder with one file per item, and turns that
 * state into emitted light. Readers take all items into one DisplayState, where an absent file
 * leaves the default and a malformed one fails the whole read. Writers check what they are given,
 * where its type allows bad values, and then pass it through one common store step. The light is
 * computed from a state already read, so a caller reads the folder first and then asks for the
 * panel or its emission.
 */
#include "sim/display_state.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "lutcore/grid17.h"
#include "lutcore/lut_image.h"
#include "platform/atomic_file.h"
#include "formats/backlight.h"
#include "formats/lut_files.h"
#include "formats/text_table.h"

namespace sim {
namespace {

// Ten digits also keep the sum in parse_unsigned far from overflow: at most 9999999999, which fits
// easily in 64 bits.
constexpr size_t kMaxNumberChars = 10;  // 4294967295

std::string path_of(const std::string& dir, StateItem item) {
  return dir + "/" + state_file_name(item);
}

// The whole file; false with `*missing` set when there is none.
bool read_item(const std::string& dir, StateItem item, std::string* bytes, bool* missing,
               std::string* error) {
  // Only ENOENT counts as missing. Any other failure of access goes on to read_file, so that it
  // can surface as an error instead of passing for a default.
  const std::string path = path_of(dir, item);
  *missing = access(path.c_str(), F_OK) != 0 && errno == ENOENT;
  if (*missing) return false;
  return formats::text_table::read_file(path, "a display state file", bytes, error);
}

// Takes bare decimal digits only: no sign, no inner space, no empty text. The length is counted
// with leading zeros, so eleven characters are refused even if the number is small. The value is
// written only on success.
bool parse_unsigned(std::string_view text, uint64_t max, uint64_t* value) {
  if (text.empty() || text.size() > kMaxNumberChars) return false;
  uint64_t v = 0;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return false;
    v = v * 10 + static_cast<uint64_t>(ch - '0');
  }
  if (v > max) return false;
  *value = v;
  return true;
}

// One line holding one field; a line feed (and blank lines) may follow it.
bool one_line(std::string_view bytes, std::string_view* line) {
  // Without a line feed, end is npos and substr takes the whole text. The field has to be on the
  // first line: a blank line followed by a number is refused.
  const size_t end = bytes.find('\n');
  if (end != std::string_view::npos &&
      bytes.substr(end + 1).find_first_not_of(" \t\r\n") != std::string_view::npos) {
    return false;
  }
  *line = formats::text_table::trim(bytes.substr(0, end));
  return true;
}

bool parse_unit(std::string_view bytes, uint32_t* unit, std::string* error) {
  std::string_view line;
  uint64_t value = 0;
  // 4294967296 also has ten digits, so it passes the length check and is stopped by the maximum.
  if (!one_line(bytes, &line) || !parse_unsigned(line, UINT32_MAX, &value)) {
    *error = "expected one unit number 0..4294967295";
    return false;
  }
  *unit = static_cast<uint32_t>(value);
  return true;
}

bool parse_power(std::string_view bytes, bool* on, std::string* error) {
  std::string_view line;
  if (!one_line(bytes, &line) || (line != "0" && line != "1")) {
    *error = "expected 1 (on) or 0 (standby)";
    return false;
  }
  *on = line == "1";
  return true;
}

// Asks for exactly one row, which is why only rows[0] is read after success.
bool parse_patch(std::string_view bytes, CodeTriple* patch, std::string* error) {
  std::vector<LutEntry> rows;
  if (!formats::parse_code_rows(bytes, 1, &rows, error)) return false;
  *patch = {static_cast<double>(rows[0][0]), static_cast<double>(rows[0][1]),
            static_cast<double>(rows[0][2])};
  return true;
}

bool store(const std::string& dir, StateItem item, std::string_view content, std::string* error) {
  // An empty folder name would otherwise make a path in the root directory, such as /Unit.txt.
  if (dir.empty()) {
    *error = "no display state folder (" + std::string(kDisplayStateVariable) + " is not set)";
    return false;
  }
  return platform::write_file_atomically(path_of(dir, item), content, error);
}

}  // namespace

const char* state_file_name(StateItem item) {
  switch (item) {
    case StateItem::kUnit: return "Unit.txt";
    case StateItem::kPower: return "Power.txt";
    case StateItem::kBacklight: return "Backlight.txt";
    case StateItem::kLut3D: return "Lut3D.bin";
    case StateItem::kLut1D: return "Lut1D.bin";
    case StateItem::kWhiteBalance: return "WhiteBalance.csv";
    case StateItem::kPatch: return "Patch.txt";
  }
  // Reached only by a value outside the enumeration. With no default case above, a compiler can
  // warn when a new item has no name.
  return "";
}

// An unset variable and one set to nothing look the same to callers: an empty string, which store
// refuses.
std::string display_state_dir() {
  const char* dir = std::getenv(kDisplayStateVariable);
  return dir == nullptr ? std::string() : std::string(dir);
}

// Everything is gathered in a local copy and moved out at the end, so on failure the caller's
// state stays as it was.
bool read_display_state(const std::string& dir, DisplayState* state, std::string* error) {
  DisplayState read;
  const StateItem items[] = {StateItem::kUnit,  StateItem::kPower,        StateItem::kBacklight,
                             StateItem::kLut3D, StateItem::kLut1D,        StateItem::kWhiteBalance,
                             StateItem::kPatch};
  for (const StateItem item : items) {
    std::string bytes;
    bool missing = false;
    std::string why;
    if (!read_item(dir, item, &bytes, &missing, &why)) {
      // No file is no error: the item keeps the default that DisplayState gives it.
      if (missing) continue;
      *error = why;
      return false;
    }
    bool ok = false;
    // A new item needs an entry in the list above and a case here. Listed without a case, it would
    // leave ok false and fail the read with an empty reason.
    switch (item) {
      case StateItem::kUnit: ok = parse_unit(bytes, &read.unit, &why); break;
      case StateItem::kPower: ok = parse_power(bytes, &read.power, &why); break;
      case StateItem::kBacklight: ok = formats::parse_backlight_file(bytes, &read.backlight, &why); break;
      case StateItem::kLut3D: ok = formats::parse_lut3d_image(bytes, &read.luts.lut3d, &why); break;
      case StateItem::kLut1D: ok = formats::parse_lut1d_image(bytes, &read.luts.lut1d, &why); break;
      case StateItem::kWhiteBalance: ok = formats::parse_white_balance(bytes, &read.luts.white_balance, &why); break;
      case StateItem::kPatch: ok = parse_patch(bytes, &read.patch, &why); break;
    }
    if (!ok) {
      *error = path_of(dir, item) + ": " + why;
      return false;
    }
  }
  *state = std::move(read);
  return true;
}

bool write_unit(const std::string& dir, uint32_t unit, std::string* error) {
  return store(dir, StateItem::kUnit, std::to_string(unit) + "\n", error);
}

bool write_power(const std::string& dir, bool on, std::string* error) {
  return store(dir, StateItem::kPower, on ? "1\n" : "0\n", error);
}

// The text is parsed back before it is stored, so a level the reader would refuse never replaces a
// good file.
bool write_backlight(const std::string& dir, double level, std::string* error) {
  const std::string text = formats::format_backlight(level);
  double back = 0.0;
  if (!formats::parse_backlight_file(text, &back, error)) return false;
  return store(dir, StateItem::kBacklight, text, error);
}

// The parsed table is thrown away; parsing only proves that the image can be read, and the
// caller's bytes are stored unchanged.
bool write_lut3d_image(const std::string& dir, std::string_view image, std::string* error) {
  std::vector<LutEntry> lut;
  if (!formats::parse_lut3d_image(image, &lut, error)) return false;
  return store(dir, StateItem::kLut3D, image, error);
}

bool write_lut1d_image(const std::string& dir, std::string_view image, std::string* error) {
  std::vector<LutEntry> lut;
  if (!formats::parse_lut1d_image(image, &lut, error)) return false;
  return store(dir, StateItem::kLut1D, image, error);
}

bool write_white_balance(const std::string& dir, const std::vector<LutEntry>& table,
                         std::string* error) {
  // Checked first so that the message can name the actual count.
  if (table.size() != static_cast<size_t>(lutcore::kLut1DEntries)) {
    *error = "a white-balance table has 1024 entries, not " + std::to_string(table.size());
    return false;
  }
  const std::string text = formats::format_code_lines(table);
  std::vector<LutEntry> back;
  if (!formats::parse_white_balance(text, &back, error)) return false;  // codes above 4095
  return store(dir, StateItem::kWhiteBalance, text, error);
}

bool write_patch(const std::string& dir, const CodeTriple& drive, std::string* error) {
  LutEntry codes{};
  for (int c = 0; c < 3; ++c) {
    const double code = drive[c];
    // The range is tested in negated form so that NaN fails it too, and before the cast, which is
    // undefined for values an int cannot hold. Fractions are refused, not rounded: 3003.5 becomes
    // 3003, which differs from it.
    if (!(code >= 0.0 && code <= lutcore::kMaxCode) || code != static_cast<double>(static_cast<int>(code))) {
      *error = "a patch is three integer drive codes 0..4095";
      return false;
    }
    codes[c] = static_cast<uint16_t>(code);
  }
  return store(dir, StateItem::kPatch, formats::format_code_lines({codes}), error);
}

bool clear_state_item(const std::string& dir, StateItem item, std::string* error) {
  const std::string path = path_of(dir, item);
  // A file that is already gone counts as success, so clearing twice is fine. The next read then
  // finds the item missing and uses its default.
  if (std::remove(path.c_str()) != 0 && errno != ENOENT) {
    *error = path + ": cannot remove (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

// The unit number selects the panel's parameters, while tables and backlight come from the state.
// Power and patch are left out; display_emission deals with them.
VirtualPanel display_panel(const DisplayState& state) {
  VirtualPanel panel;
  panel.params = unit_panel(state.unit);
  panel.luts = state.luts;
  panel.backlight = state.backlight;
  return panel;
}

lutcore::Xyz display_emission(const DisplayState& state) {
  // In standby the patch, tables and backlight have no effect on the result.
  if (!state.power) return lutcore::Xyz{};
  return measure(display_panel(state), state.patch);
}

}  // namespace sim
