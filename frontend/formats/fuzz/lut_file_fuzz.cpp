// Feeds arbitrary bytes to the table readers (3D LUT, 1D LUT, white-balance table, target
// table), the backlight file reader, the instrument's time account and the patch list: they
// must accept or reject, never crash; an account or a patch list that was accepted reads back
// the same once written again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/backlight.h"
#include "formats/lut_files.h"
#include "formats/patch_list.h"
#include "formats/instrument_account.h"
#include "formats/target_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<formats::LutEntry> lut;
  std::string error;
  if (formats::parse_lut3d(bytes, &lut, &error) && lut.size() != 4913) __builtin_trap();
  lut.clear();
  if (formats::parse_lut1d(bytes, &lut, &error) && lut.size() != 1024) __builtin_trap();
  lut.clear();
  if (formats::parse_white_balance(bytes, &lut, &error) && lut.size() != 1024) __builtin_trap();
  std::vector<lutcore::Xyz> targets;
  if (formats::parse_target_table(bytes, &targets, &error)) {
    if (targets.size() != 4913) __builtin_trap();
    for (const lutcore::Xyz& t : targets) {
      if (!std::isfinite(t.X) || !std::isfinite(t.Y) || !std::isfinite(t.Z)) __builtin_trap();
    }
  }
  double level = 0.0;
  if (formats::parse_backlight_file(bytes, &level, &error) && !(level > 0.0 && level <= 1.0)) __builtin_trap();
  formats::InstrumentAccount account;
  if (formats::parse_instrument_account(bytes, &account, &error)) {
    formats::InstrumentAccount again;
    if (!formats::parse_instrument_account(formats::format_instrument_account(account), &again, &error) ||
        again.readings != account.readings || again.settles != account.settles ||
        again.calibrations != account.calibrations || again.last_patch != account.last_patch) {
      __builtin_trap();
    }
  }
  std::vector<lutcore::CodeTriple> patches;
  if (formats::parse_patch_list(bytes, &patches, &error)) {
    std::vector<lutcore::CodeTriple> again;
    if (!formats::parse_patch_list(formats::format_patch_lines(patches), &again, &error) || again != patches) {
      __builtin_trap();
    }
  }
  return 0;
}
