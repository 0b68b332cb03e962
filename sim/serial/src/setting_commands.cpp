// The display's settings beyond power, input, brightness and colour: multi-screen and PiP,
// sound, timers, bezel, enlargement, the read-only status values, the packed input, the clock
// and the hardware flags.
#include <cctype>
#include <cstdio>
#include <string>

#include "command_groups.h"

namespace sim::serial {
namespace {

struct Range {
  int min;
  int max;
  bool holds(int value) const { return value >= min && value <= max; }
};

constexpr Range kPosition{0, 100};
constexpr Range kInput{1, 100};
constexpr Range kPipSize{0, 2};
constexpr Range kMainPosition{0, 1};
constexpr Range kPbp2Position{0, 2};

// True when `text` is `length` digits.
bool all_digits(const std::string& text, size_t length) {
  if (text.size() != length) return false;
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// The number in `count` (at most 9) digits of `text` from `at`; nothing when any is not a
// digit.
std::optional<int> digits(const std::string& text, size_t at, size_t count) {
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (size_t k = at; k < at + count; ++k) {
    if (!std::isdigit(static_cast<unsigned char>(text[k]))) return std::nullopt;
    value = value * 10 + (text[k] - '0');
  }
  return value;
}

// MPOS: both PiP positions at once. A query answers "x,y"; a set takes six digits, x then y,
// each 0..100.
Outcome pip_position(CommandContext& context) {
  Display& display = context.display;
  const Request& request = context.request;
  if (request.query) {
    return Outcome::value(std::to_string(display.numbers["MHPS"]) + "," +
                          std::to_string(display.numbers["MVPS"]));
  }
  const auto x = digits(request.parameter, 0, 3);
  const auto y = digits(request.parameter, 3, 3);
  if (request.parameter.size() != 6 || !x || !y) return Outcome::error("parameter");
  if (!kPosition.holds(*x) || !kPosition.holds(*y)) return Outcome::error("range");
  const bool changed_x = store_number(display, "MHPS", *x);
  const bool changed_y = store_number(display, "MVPS", *y);
  return Outcome::ok(changed_x || changed_y);
}

// OFTR: the hours left until the off timer switches the display off.
Outcome time_to_off(CommandContext& context) {
  if (!context.request.query) return Outcome::error("read only");
  return Outcome::value(std::to_string(context.display.numbers["OFTM"]));
}

// INPE: input and multi-screen layout in one text of ten digits, by position: the input, the
// multi-screen mode, then for a mode other than 0 the sub input and, by mode, the PiP size and
// position (1), the main position (2), or the main and PbP2 positions (3).
Outcome packed_input(CommandContext& context) {
  const Request& request = context.request;
  const std::string& text = request.parameter;
  if (request.query) return Outcome::error("write only");
  if (!all_digits(text, 10)) return Outcome::error("parameter");
  const int input = *digits(text, 0, 1);
  const int mode = *digits(text, 1, 1);
  const int sub_input = *digits(text, 2, 1);
  const int size = *digits(text, 3, 1);
  const int first = *digits(text, 4, 3);
  const int second = *digits(text, 7, 3);
  bool fits = kInput.holds(input) && mode <= 3 && (mode == 0 || kInput.holds(sub_input));
  if (mode == 1) {
    fits = fits && kPipSize.holds(size) && kPosition.holds(first) && kPosition.holds(second);
  }
  if (mode == 2) fits = fits && kMainPosition.holds(first);
  if (mode == 3) fits = fits && kMainPosition.holds(first) && kPbp2Position.holds(second);
  if (!fits) return Outcome::error("range");

  Display& display = context.display;
  bool changed = store_number(display, "INPS", input);
  changed = store_number(display, "MWIN", mode) || changed;
  if (mode != 0) changed = store_number(display, "MWIP", sub_input) || changed;
  if (mode == 1) {
    changed = store_number(display, "MWSZ", size) || changed;
    changed = store_number(display, "MHPS", first) || changed;
    changed = store_number(display, "MVPS", second) || changed;
  } else if (mode >= 2) {
    changed = store_number(display, "MWPP", first) || changed;
    if (mode == 3) changed = store_number(display, "MW2P", second) || changed;
  }
  return Outcome::ok(changed);
}

// DATE: the display's clock, "yymmddhhmm". A query answers what was set last.
Outcome clock(CommandContext& context) {
  const Request& request = context.request;
  std::string& stored = context.display.texts["DATE"];
  if (request.query) return Outcome::value(stored.empty() ? "0001010000" : stored);
  const std::string& text = request.parameter;
  if (!all_digits(text, 10)) return Outcome::error("parameter");
  const int month = *digits(text, 2, 2);
  const int day = *digits(text, 4, 2);
  const int hour = *digits(text, 6, 2);
  const int minute = *digits(text, 8, 2);
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59) {
    return Outcome::error("range");
  }
  const bool changed = stored != text;
  stored = text;
  return Outcome::ok(changed);
}

// HWCK: the hardware flag word in four hexadecimal digits, whatever the parameter.
Outcome hardware_flags(CommandContext& context) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X",
                static_cast<unsigned>(context.display.numbers["HWCK"]) & 0xFFFFu);
  return Outcome::value(text);
}

}  // namespace

void add_setting_commands(CommandTable& table) {
  table.add_number("MWIN", 0, 3, 0);    // multi-screen mode: off, PiP, PbP, PbP2
  table.add_number("MWSZ", 0, 2, 0);    // PiP size: small, medium, large
  table.add_number("MPSZ", 0, 64, 16);  // PiP size in steps
  table.add_number("MHPS", 0, 100, 0);  // PiP position, x
  table.add_number("MVPS", 0, 100, 0);  // PiP position, y
  table.add("MPOS", {pip_position});
  table.add_number("MWBL", 0, 15, 0);   // PiP alpha blend
  table.add_number("MWIP", 1, 100, 2);  // PiP (sub) input
  table.add_number("MWAD", 1, 2, 1);    // sound source: main, sub
  table.add_number("MWPP", 0, 1, 0);    // main position: left, right
  table.add_number("MW2P", 0, 2, 0);    // PbP2 sub position: top, centre, bottom
  table.add_number("MOFF", 0, 1, 0);    // sub auto off: manual, auto
  table.add_number("BMOD", 0, 3, 0);    // bright mode
  table.add_number("OFTM", 0, 23, 0);   // off timer, hours
  table.add_number("BEZH", 0, 100, 0);  // bezel width
  table.add_number("BEZV", 0, 100, 0);  // bezel height
  table.add_number("EMAG", 0, 4, 0);    // enlargement
  table.add_number("EPOS", 0, 31, 0);   // enlargement position
  table.add_number("PWOD", 0, 60, 0);   // power-on delay, seconds
  table.add_number("OROT", 0, 1, 0);    // OSD rotation
  table.add_number("STCA", 0, 0, 3);    // last standby cause; a set of 0 clears it
  table.add_text("ERRT", "31,35");      // temperature: internal, external
  table.add_text("DSTA", "0");          // temperature status, 0 normal
  table.add_text("ERRF", "0");          // fan status, 0 normal
  table.add_text("UTIM", "1234");       // usage time, hours
  table.add_text("PXCK", "1920,1080");  // PC resolution
  table.add_text("RESO", "1920x1080");  // video resolution
  table.add("OFTR", {time_to_off});
  table.add("INPE", {packed_input});
  table.add("DATE", {clock});
  table.add("HWCK", {hardware_flags});
}

Command all_reset_command(std::map<std::string, int> initial) {
  return {[initial = std::move(initial)](CommandContext& context) {
    if (context.request.query) return Outcome::error("write only");
    bool changed = false;
    for (const auto& [code, value] : initial) {
      if (code != "POWR") changed = store_number(context.display, code, value) || changed;
    }
    return Outcome::ok(changed);
  }};
}

std::optional<int> set_value(const Request& request) {
  if (request.value) return request.value;
  const std::string& field = request.parameter;
  size_t end = field.size();
  while (end > 0 && field[end - 1] == ' ') --end;
  if (end == 0 || end > 3) return std::nullopt;
  return digits(field, 0, end);
}

}  // namespace sim::serial
