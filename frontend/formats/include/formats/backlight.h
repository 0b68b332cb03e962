#pragma once
// The display's backlight level as the white-balance procedure sets it and "PanelBacklight.txt"
// holds it: a fraction of the panel's full light above 0 and at most 1, which the procedure
// sets in steps of 1/kBacklightSteps (the resolution of the display's backlight control). The
// file is one line with the level in decimals, "0.1765" for instance.
#include <string>
#include <string_view>

namespace formats {

inline constexpr int kBacklightSteps = 10000;
inline constexpr char kBacklightFile[] = "PanelBacklight.txt";

// A level as the shortest plain decimals that read back as the same number ("0.1765", "1"):
// the form parse_backlight_level takes, for the file and for a command line.
std::string format_backlight_level(double level);
// The text of the file: that and a line feed.
std::string format_backlight(double level);

// A level written as plain decimals (digits with at most one point: no sign, exponent or
// blanks) above 0 and at most 1. A level of 0 would leave the panel dark, so it is refused.
// False with `*error` saying what was found; `*level` is untouched then.
bool parse_backlight_level(std::string_view text, double* level, std::string* error);

// The file's text: one line holding a level as above; blanks around it, a CR line end and
// blank lines after it are accepted.
bool parse_backlight_file(std::string_view bytes, double* level, std::string* error);
// The same for a file; the error names the file.
bool read_backlight_file(const std::string& path, double* level, std::string* error);

}  // namespace formats
