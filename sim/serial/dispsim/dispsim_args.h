/*
 * Holds what the argument parser and the main program share: the parsed settings with their
 * defaults, the parser's result, the help text and the exit codes. The main program passes in a
 * fresh Args and uses it only when the result is kNone; otherwise it prints the message and exits
 * with the code that matches the error.
 */
#pragma once
// The command line of dispsim.
#include <optional>
#include <string>
#include <vector>

#include "sim/serial/display.h"
#include "sim/serial/faults.h"
#include "sim/serial/video_input.h"

namespace dispsim {

// Scripts can tell the failures apart: 2 for a bad option, 3 for the fault script, 4 when the
// pseudo-terminal or the video screen cannot be opened or an output file cannot be written.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitScript = 3;
inline constexpr int kExitSystem = 4;

// The error message takes its limit from this constant, but kUsage spells out 32 and must be
// changed along with it.
inline constexpr int kMaxDisplays = 32;

// Plain text, not built from the option table in dispsim_args.cpp: a new option needs an entry in
// both.
inline constexpr char kUsage[] =
    "Usage: dispsim [--displays N] [--ids ID,ID,...] [--model KIND[:NAME]] [--pace]\n"
    "               [--fault SPEC]... [--faults FILE]\n"
    "               [--random-faults SEED,PERMILLE[,BINARYPERMILLE]]\n"
    "               [--path-file FILE] [--traffic FILE]\n"
    "               [--video-input DISPLAY [--video-area X,Y,W,H]]\n"
    "       dispsim --help\n"
    "Serves a chain of simulated displays on a pseudo-terminal until SIGTERM or SIGINT.\n"
    "Prints the terminal's path on the first line of standard output.\n"
    "  --displays N          displays on the chain, 1 to 32 (default: 1, or one per ID)\n"
    "  --ids ID,...          their IDs in line order, 0 to 255 (default: none assigned)\n"
    "  --model KIND[:NAME]   the displays' model line: standard, projector, panel, code,\n"
    "                        stdinput or ascii, and the model name (default: standard)\n"
    "  --pace                take the line's time at its baud rate\n"
    "  --fault SPEC          one fault, as a line of a fault script\n"
    "  --faults FILE         a fault script\n"
    "  --random-faults S,P[,B]\n"
    "                        now and then (P per mille of the commands, seed S) a busy\n"
    "                        reply, a WAIT or a dropped byte; B per mille of the binary\n"
    "                        protocol's frames (default P): NACK or a spoilt reply\n"
    "  --path-file FILE      also write the terminal's path to FILE\n"
    "  --traffic FILE        write the traffic to FILE when stopped\n"
    "  --video-input DISPLAY take the picture from screen 0 of the X display DISPLAY\n"
    "                        (e.g. :0): the patch there is published to PVS_SIM_DIR\n"
    "  --video-area X,Y,W,H  the area of that screen to look at (default: the centre,\n"
    "                        each side a tenth of the screen's)\n";

// The defaults describe a run without options. An empty string or optional means the option was
// not given, and `ids` may be shorter than `displays`.
struct Args {
  bool help = false;
  int displays = 1;
  std::vector<int> ids;
  sim::serial::DisplayModel model = sim::serial::default_model(sim::serial::ModelKind::kStandard);
  bool pace = false;
  std::vector<sim::serial::Fault> faults;
  std::optional<sim::serial::RandomFaults> random_faults;
  std::string path_file;
  std::string traffic_file;
  std::string video_input;  // the X display the picture comes from; empty: the state folder
  std::optional<sim::serial::ScreenArea> video_area;
};

// kBadOption also covers a faulty --fault and options that contradict each other; kBadScript is
// kept for the file named by --faults.
enum class ArgsError { kNone, kBadOption, kBadScript };

// Reads the command line (and the fault script it names). `*error` says what is wrong.
ArgsError parse_args(const std::vector<std::string>& args, Args* parsed, std::string* error);

}  // namespace dispsim
