#pragma once
// The command line of the patch_window program and the patch commands it reads.
#include <optional>
#include <string>
#include <vector>

#include "patch_window/patch_window.h"

namespace patch_program {

inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoWindow = 3;

inline constexpr char kUsage[] =
    "Usage: patch_window [--screen N | --window X,Y,W,H] [--share PERCENT | --full-field]\n"
    "                    [--background R,G,B] [--settle MS]\n"
    "       patch_window --help\n"
    "Shows patches on a screen. Reads one patch a line on standard input, drive codes\n"
    "R,G,B of 0..4095, and answers 'shown R,G,B' once it is on the screen and settled\n"
    "('error: ...' for a line it cannot show); 'quit' or the end of the input ends it.\n"
    "  --screen N          fill output N, from 0 (default 0)\n"
    "  --window X,Y,W,H    a borderless window of this geometry instead\n"
    "  --share PERCENT     the centred patch's share of the screen's area, above 0 and at\n"
    "                      most 100 (default 10)\n"
    "  --full-field        the patch fills the screen (--share 100)\n"
    "  --background R,G,B  drive codes around the patch (default 0,0,0)\n"
    "  --settle MS         time from the presented frame to the answer, 0..60000 (default 200)\n";

struct Args {
  bool help = false;
  patch_window::Settings settings;
};

// Reads the command line. False, with `*error` saying what is wrong.
bool parse_args(const std::vector<std::string>& args, Args* parsed, std::string* error);

// A patch command: "R,G,B" with codes 0..4095 (blanks around a code allowed). None, with
// `*error`, for anything else.
std::optional<patch_window::Drive> parse_drive(const std::string& line, std::string* error);

}  // namespace patch_program
