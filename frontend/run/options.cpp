/*
 * Turns the command line into run settings in two stages. The first takes the options one at a
 * time: a value is checked alone and stored, and the option is noted as given. The second, once
 * all are read, checks the options against each other, the device side before the patch window,
 * and then fills in what depends on several of them, such as a custom target and its gamma. A
 * failure in either stage leaves a message and no settings. In the other direction, the patch
 * window's settings can be written back as arguments for its own program.
 */
#include "run/options.h"

#include <optional>
#include <set>
#include <string_view>

#include "patch_args.h"
#include "platform/com_port.h"
#include "platform/command_line.h"
#include "platform/format.h"
#include "platform/number_text.h"

namespace calibrate {
namespace {

// `count` comma-separated chromaticity coordinates, each strictly between 0 and 1.
std::optional<std::vector<double>> parse_coordinates(const std::string& text, size_t count) {
  std::vector<double> values;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    // For the last piece comma is npos, so the length comes out huge and substr cuts it to the end
    // of the text. With "0.31,0.33" the first round reads "0.31" (start 0, comma 4) and the second
    // "0.33" from start 5.
    const std::optional<double> v = platform::read_real(std::string_view(text).substr(start, comma - start));
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
    if (!v || !(*v > 0.0 && *v < 1.0)) return std::nullopt;
    values.push_back(*v);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // The count is checked after the pieces, so three valid coordinates for --white are refused just
  // as one is.
  if (values.size() != count) return std::nullopt;
  return values;
}

std::string space_names() {
  std::string names;
  for (const TargetSpace& s : named_target_spaces()) names += (names.empty() ? "" : ", ") + s.name;
  return names;
}

using platform::OptionValue;

// parse_options handles the options without a value by name and sends the others to take_value,
// whose last branch takes what no earlier branch matched as the folder. An option added here with
// a value therefore needs a branch of its own there, or its value would end up as the working
// folder. --folder is marked non-empty because that branch does no check.
const platform::OptionSpec kOptions[] = {
    {"--help", OptionValue::kNone, true},     {"-h", OptionValue::kNone, true},
    {"--noise", OptionValue::kNone},          {"--line-faults", OptionValue::kNone},
    {"--target", OptionValue::kAny},          {"--primaries", OptionValue::kAny},
    {"--white", OptionValue::kAny},           {"--luminance", OptionValue::kAny},
    {"--gamma", OptionValue::kAny},           {"--hdr", OptionValue::kAny},
    {"--unit", OptionValue::kAny},            {"--retries", OptionValue::kAny},
    {"--folder", OptionValue::kNonEmpty},     {"--display", OptionValue::kAny},
    {"--instrument", OptionValue::kAny},      {"--input", OptionValue::kAny},
    {"--evaluate", OptionValue::kAny},
    {"--patches", OptionValue::kAny},         {"--patch-window", OptionValue::kAny},
    {"--patch-share", OptionValue::kAny},     {"--patch-background", OptionValue::kAny},
    {"--settle", OptionValue::kAny},
};

// The patch window's settings: calibrate's option and the patch_window program's for it, whose
// reader checks them.
struct PatchOption {
  const char* calibrate;
  const char* program;
};
// The first entry serves messages alone: with its "window:SCREEN" part it equals no option name,
// so the loops that compare names pass over it, and take_value handles --patches itself. The other
// entries also tell take_value which program option a setting is handed on as.
const PatchOption kPatchOptions[] = {
    {"--patches window:SCREEN", "--screen"}, {"--patch-window", "--window"}, {"--patch-share", "--share"},
    {"--patch-background", "--background"},  {"--settle", "--settle"},
};

// The program's message about its options in calibrate's words.
std::string in_calibrate_words(std::string message) {
  // The first occurrence of each program option is replaced, so a message about "--share" speaks
  // of "--patch-share". Apart from --settle, which maps to itself, no replacement contains a
  // program option's name, so a later round does not alter what an earlier one put in.
  for (const PatchOption& option : kPatchOptions) {
    const size_t at = message.find(option.program);
    if (at != std::string::npos) message.replace(at, std::string(option.program).size(), option.calibrate);
  }
  return message;
}

// The message of a fault the option reader found.
std::string option_fault_text(const platform::OptionError& e) {
  // A repeated option leaves the switch for the return below it, which also gives the function a
  // result on every path.
  switch (e.fault) {
    case platform::OptionFault::kUnknown: return "unknown option \"" + e.option + "\"";
    case platform::OptionFault::kMissingValue: return "option " + e.option + " needs a value";
    case platform::OptionFault::kEmptyValue: return e.option + " needs a non-empty value";
    case platform::OptionFault::kRepeated: break;
  }
  return "option " + e.option + " given twice";
}

// What the options given say before they are checked against each other.
struct GivenOptions {
  // The settings are built up here and handed to the caller at the end. `seen` and the has_ flags
  // tell an option that was given from a default, which the value alone cannot: "--unit 1" leaves
  // the same number as no --unit at all. The primaries and the white wait here because a custom
  // space needs both, and they may come in either order.
  ParsedOptions result;
  std::set<std::string> seen;
  std::optional<std::vector<double>> primaries, white;
  bool has_target = false, has_gamma = false;
  std::vector<std::string> patch_window_args;  // the program's options for the settings given
};

// Returns false so that a check can set its message and fail in one return statement.
bool refuse(std::string* error, std::string text) {
  *error = std::move(text);
  return false;
}

// A whole number min..max, or none.
std::optional<uint64_t> whole_in(const std::string& text, uint64_t min, uint64_t max) {
  // The upper limit goes to the number reader and the lower one is checked here; text that is no
  // number and a number out of range both come back as none.
  const std::optional<uint64_t> v = platform::read_unsigned(text, max);
  if (!v || *v < min) return std::nullopt;
  return v;
}

// Takes the value of one option; false with `*error` set when the value is not one it takes.
bool take_value(const std::string& option, const std::string& value, GivenOptions* given, std::string* error) {
  // Each branch looks at its own value alone. Conflicts between options wait until all of them are
  // read, so the order on the command line does not matter.
  RunOptions& run = given->result.run;
  if (option == "--target") {
    const TargetSpace* space = find_target_space(value);
    if (space == nullptr) return refuse(error, "unknown target \"" + value + "\"; known: " + space_names());
    run.target = *space;
    given->has_target = true;
  } else if (option == "--primaries") {
    // The assignment is meant: the parsed list is stored and tested in one go, and a failed parse
    // leaves it empty.
    if (!(given->primaries = parse_coordinates(value, 6))) {
      return refuse(error,
                    "--primaries needs six chromaticities in (0, 1) as RX,RY,GX,GY,BX,BY, not \"" + value + "\"");
    }
  } else if (option == "--white") {
    if (!(given->white = parse_coordinates(value, 2))) {
      return refuse(error, "--white needs two chromaticities in (0, 1) as WX,WY, not \"" + value + "\"");
    }
  } else if (option == "--luminance") {
    const std::optional<uint64_t> v = whole_in(value, 1, kMaxLuminance);
    if (!v) {
      return refuse(error, "--luminance needs a whole number of cd/m2, 1.." + std::to_string(kMaxLuminance) +
                               ", not \"" + value + "\"");
    }
    run.luminance = static_cast<int>(*v);
  } else if (option == "--gamma") {
    const std::optional<double> v = platform::read_real(value);
    if (!v || *v < kMinGamma || *v > kMaxGamma) {
      return refuse(error, "--gamma needs a number 1.0..3.0, not \"" + value + "\"");
    }
    run.gamma = *v;
    given->has_gamma = true;
  } else if (option == "--hdr") {
    if (value != "pq" && value != "hlg") return refuse(error, "--hdr must be pq or hlg, not \"" + value + "\"");
    run.hdr = value == "pq" ? HdrCurve::kPq : HdrCurve::kHlg;
  } else if (option == "--unit") {
    const std::optional<uint64_t> v = whole_in(value, 0, UINT32_MAX);
    if (!v) return refuse(error, "--unit needs a whole number 0..4294967295, not \"" + value + "\"");
    // The range check has already limited the value to 32 bits, so the cast loses nothing.
    run.unit = static_cast<uint32_t>(*v);
  } else if (option == "--retries") {
    const std::optional<uint64_t> v = whole_in(value, 0, kMaxRetries);
    if (!v) {
      return refuse(error,
                    "--retries needs a whole number 0.." + std::to_string(kMaxRetries) + ", not \"" + value + "\"");
    }
    run.retries = static_cast<int>(*v);
  } else if (option == "--evaluate") {
    if (value != "ends" && value != "every") return refuse(error, "--evaluate must be ends or every, not \"" + value + "\"");
    run.evaluate = value == "every" ? EvaluateAt::kEvery : EvaluateAt::kEnds;
  } else if (option == "--display") {
    if (value == "vpanel") {
      run.display = DisplayKind::kVpanel;
    } else if (value == "sim") {
      run.display = DisplayKind::kSimulator;
    } else if (const int port = platform::com_port_number(value); port > 0 && value.find('\\') == std::string::npos) {
      // A port comes here with a positive number and no backslash in the text, which keeps out the
      // device-path spelling \\.\COM3. The name is built anew from the number, so later code sees
      // one spelling of each port.
      run.display = DisplayKind::kComPort;
      run.port = "COM" + std::to_string(port);
    } else {
      return refuse(error, "--display must be vpanel, sim or a COM port COM1..COM" +
                               std::to_string(platform::kMaxComPort) + ", not \"" + value + "\"");
    }
  } else if (option == "--instrument") {
    if (value == "sim" || value == "sensor") {
      run.instrument = value == "sim" ? InstrumentKind::kSimulated : InstrumentKind::kSensor;
    } else if (value == "argyll" || value.rfind("argyll:", 0) == 0) {
      // A plain "argyll" means instrument 1. Otherwise the 7 characters of "argyll:" are skipped,
      // so "argyll:3" reads "3", while "argyll:0" fails the lower limit.
      const std::optional<uint64_t> n =
          value == "argyll" ? 1 : whole_in(value.substr(7), 1, kMaxArgyllInstrument);
      if (!n) {
        return refuse(error, "--instrument argyll:N needs spotread's instrument number 1.." +
                                 std::to_string(kMaxArgyllInstrument) + ", not \"" + value + "\"");
      }
      run.instrument = InstrumentKind::kArgyll;
      run.argyll_instrument = static_cast<int>(*n);
    } else {
      return refuse(error, "--instrument must be sim, sensor or argyll[:N], not \"" + value + "\"");
    }
  } else if (option == "--patches") {
    if (value == "state") {
      run.patches = PatchKind::kStateFolder;
    } else if (value == "window" || value.rfind("window:", 0) == 0) {
      run.patches = PatchKind::kWindow;
      // The text after the 7 characters of "window:" goes on unchecked: "window:1" adds "--screen"
      // and "1", which patch_options_fit later has the window's own reader check. A plain "window"
      // adds nothing and leaves the screen to that reader's default.
      if (value != "window") given->patch_window_args.insert(given->patch_window_args.end(), {"--screen", value.substr(7)});
    } else {
      return refuse(error, "--patches must be state or window[:SCREEN], not \"" + value + "\"");
    }
  } else if (option.rfind("--patch-", 0) == 0 || option == "--settle") {
    // Translates the name and keeps the value as text: "--patch-share 25" becomes "--share" and
    // "25". A bad value is therefore not noticed here but in patch_options_fit, after the whole
    // command line has been read.
    for (const PatchOption& patch_option : kPatchOptions) {
      if (option == patch_option.calibrate) given->patch_window_args.insert(given->patch_window_args.end(), {patch_option.program, value});
    }
  } else if (option == "--input") {
    const std::optional<uint64_t> v = whole_in(value, 1, kMaxInput);
    if (!v) {
      return refuse(error, "--input needs a whole number 1.." + std::to_string(kMaxInput) + ", not \"" + value + "\"");
    }
    run.input = static_cast<int>(*v);
  } else {  // --folder, non-empty as the reader checked
    run.folder = value;
  }
  return true;
}

// The patch window's options against the patches chosen, read by the window's own reader.
bool patch_options_fit(GivenOptions* given, std::string* error) {
  RunOptions& run = given->result.run;
  // Without the window its settings would have no effect, so giving one is refused and not
  // silently ignored. This covers --display vpanel as well, where the patches keep their default.
  if (run.patches != PatchKind::kWindow) {
    for (const PatchOption& option : kPatchOptions) {
      if (given->seen.count(option.calibrate) > 0) {
        return refuse(error, std::string(option.calibrate) + " sets up the patch window (--patches window)");
      }
    }
    return true;
  }
  patch_program::Args window;
  std::string why;
  // Besides checking the values, this call fills in the defaults of the settings not given, so it
  // is made even when the argument list is empty.
  if (!patch_program::parse_args(given->patch_window_args, &window, &why)) return refuse(error, in_calibrate_words(why));
  run.patch_window = window.settings;
  // The simulated display looks at the middle of the X screen (or of the window given).
  if (run.display == DisplayKind::kSimulator && !run.patch_window.window && run.patch_window.screen != 0) {
    // Applies to an output number without a geometry: "--display sim --patches window:1" stops
    // here, while the same patches with a display on a COM port are accepted.
    return refuse(error, "--display sim looks at X screen 0 through its video input: the patch window goes "
                         "fullscreen on output 0 (--patches window) or where --patch-window puts it");
  }
  return true;
}

// The options of the device road against the display chosen.
bool device_options_fit(const RunOptions& run, const std::set<std::string>& seen, std::string* error) {
  // The checks below ask whether an option was given and not what it says, so even a value equal
  // to the default is refused where the option has no place.
  const auto given = [&seen](const char* option) { return seen.count(option) > 0; };
  if (run.display == DisplayKind::kVpanel) {
    for (const char* option : {"--instrument", "--line-faults", "--input", "--patches"}) {
      if (given(option)) {
        return refuse(error, std::string(option) +
                                 " goes with a display on the device side (--display sim or COMn); "
                                 "--display vpanel measures with vpanel");
      }
    }
    // Leaves before the noise check further down, so --noise is accepted with vpanel.
    return true;
  }
  if (run.display == DisplayKind::kComPort) {
    for (const char* option : {"--unit", "--noise", "--line-faults"}) {
      if (given(option)) {
        return refuse(error, std::string(option) + " sets up the simulated display (--display sim); a display on " +
                                 run.port + " is the unit it is");
      }
    }
  }
  // With a COM port --noise has been refused above, and vpanel has returned, so this concerns the
  // simulated display measured by a real instrument.
  if (run.noise && run.instrument != InstrumentKind::kSimulated) {
    return refuse(error, "--noise sets up the simulated instrument; an instrument of --instrument sensor or "
                         "argyll measures with the noise it has");
  }
  return true;
}

}  // namespace

std::string usage_text() {
  // The target names and the limits for luminance and retries are put in from the values the
  // checks use, so they follow a change there. The other ranges and the defaults are plain text
  // and have to be changed by hand together with the code, for example 1.0..3.0 for the gamma.
  return "Usage: calibrate [options]\n"
         "\n"
         "Runs a whole calibration of one display unit as the front end does: writes\n"
         "\"TargetInfomation.txt\", runs zentrup for every calculation step (targets, LUTs,\n"
         "judgement), and by default drives the serial display simulator over its line (display\n"
         "commands through libpavicom, LUT images through drisklet, every colour measured through\n"
         "libsiltova); keeps every file of every pass in the working folder, prints a table per\n"
         "pass and writes \"CalibrationReport.html\".\n"
         "\n"
         "Target (default srgb):\n"
         "  --target NAME          a standard space: " + space_names() + "\n"
         "  --primaries RX,RY,GX,GY,BX,BY --white WX,WY\n"
         "                         custom primaries and white, chromaticities x,y in (0, 1)\n"
         "  --luminance CD         white luminance in cd/m2, 1.." + std::to_string(kMaxLuminance) +
         "; default 120\n"
         "  --gamma G              tone-curve gamma 1.0..3.0; default the space's own (2.2)\n"
         "  --hdr pq|hlg           an HDR curve instead of the gamma (PQ clip 1000 cd/m2, HLG\n"
         "                         system gamma 1.2): the run also builds the option LUTs\n"
         "Run:\n"
         "  --unit N               simulated unit 0..4294967295 (0 the nominal panel); default 1\n"
         "  --retries N            at most N retry passes after the initial LUT, 0.." +
         std::to_string(kMaxRetries) + "; default 2\n"
         "                         (a further one only while the result can still gain)\n"
         "  --evaluate ends|every  measure the 69 evaluation colours only uncalibrated and at the\n"
         "                         end (default), or also after the white balance and every pass\n"
         "  --noise                measure with instrument noise (default off)\n"
         "  --display sim|COMn|vpanel\n"
         "                         sim: the serial display simulator, started for the run\n"
         "                         (default); COMn: a display on that COM port; vpanel: the\n"
         "                         virtual panel's program on files, without the device side\n"
         "  --instrument sim|sensor|argyll[:N]\n"
         "                         with sim or COMn: the simulated instrument (default), the\n"
         "                         instrument the sensor adapter finds, or instrument N (default\n"
         "                         1) of ArgyllCMS's spotread\n"
         "  --patches state|window[:SCREEN]\n"
         "                         with sim or COMn: where the patches are shown: the simulated\n"
         "                         display's state folder (default), or the patch window,\n"
         "                         fullscreen on output SCREEN (default 0) of the X display\n"
         "                         DISPLAY, which the display receives through its video input\n"
         "  --patch-window X,Y,W,H the patch window as a window of this geometry instead\n"
         "  --patch-share PERCENT  the patch's share of the window's area, above 0 and at most\n"
         "                         100; default 10\n"
         "  --patch-background R,G,B\n"
         "                         drive codes 0..4095 around the patch; default 0,0,0\n"
         "  --settle MS            time from the presented patch to the reading, 0..60000;\n"
         "                         default 200\n"
         "  --line-faults          with sim: the display and the instrument misbehave now and then\n"
         "                         (busy, WAIT, a dropped byte, a NACK, a measurement that fails)\n"
         "  --input N              with sim or COMn: the display input 1..100 the patches come\n"
         "                         through; default 1\n"
         "  --folder DIR           working folder, created when missing, must be empty;\n"
         "                         default ./calibration\n"
         "  --help                 this text\n"
         "\n"
         "Exit status: 0 run done, verdict PASS; 1 run done, verdict FAIL; 2 bad command line;\n"
         "3 a step failed (the working folder is left as it was for inspection).\n";
}

// Writes one placement, not both: when a window geometry is set, the screen number is left out,
// otherwise the screen is named.
std::vector<std::string> patch_window_arguments(const patch_window::Settings& settings) {
  std::vector<std::string> args;
  if (settings.window) {
    const patch_window::Rect& w = *settings.window;
    args = {"--window", std::to_string(w.x) + "," + std::to_string(w.y) + "," + std::to_string(w.width) + "," +
                            std::to_string(w.height)};
  } else {
    args = {"--screen", std::to_string(settings.screen)};
  }
  // The share is kept as a fraction and passed as a percentage, so 0.1 becomes "10". Fifteen
  // significant digits hide the rounding of the multiplication: 0.07 times 100 is
  // 7.000000000000001 as a double, but is written as "7".
  args.insert(args.end(), {"--share", platform::format("%.15g", settings.share * 100.0), "--background",
                           patch_window::drive_text(settings.background), "--settle",
                           std::to_string(settings.settle.count())});
  return args;
}

// Returns true with `*parsed` set, or false with `*error` set; on failure `*parsed` keeps what it
// held.
bool parse_options(const std::vector<std::string>& args, ParsedOptions* parsed, std::string* error) {
  GivenOptions given;
  platform::OptionReader reader(args, 0, kOptions);
  while (const std::optional<platform::GivenOption> option = reader.next()) {
    const std::string name = option->spec->name;
    given.seen.insert(name);
    if (name == "--help" || name == "-h") {
      given.result.help = true;
    } else if (name == "--noise") {
      given.result.run.noise = true;
    } else if (name == "--line-faults") {
      given.result.run.line_faults = true;
    } else if (!take_value(name, option->value, &given, error)) {
      return false;
    }
  }
  // The loop ends in the same way at the last argument and at a fault, so the reader has to be
  // asked which it was before the settings are used.
  if (reader.error()) {
    *error = option_fault_text(*reader.error());
    return false;
  }
  ParsedOptions& result = given.result;
  RunOptions& run = result.run;
  const std::optional<std::vector<double>>& primaries = given.primaries;
  const std::optional<std::vector<double>>& white = given.white;
  // Help returns before the checks between options, so "--help --white 0.31,0.33" is not refused
  // for its missing primaries. The settings in the result are then unchecked against each other,
  // and the target and gamma are not completed.
  if (result.help) {
    *parsed = result;
    return true;
  }
  if (primaries.has_value() != white.has_value()) {
    *error = "--primaries and --white go together";
    return false;
  }
  // Naming the default space explicitly also counts, so "--target srgb" conflicts with
  // --primaries.
  if (primaries && given.has_target) {
    *error = "--target and --primaries exclude each other";
    return false;
  }
  if (given.has_gamma && run.hdr != HdrCurve::kNone) {
    *error = "--gamma and --hdr exclude each other";
    return false;
  }
  // The first conflict found is the one reported. The device check comes first, so "--display
  // vpanel --patches window" is answered with the display's message and the window's settings are
  // not read. On success the second call has also stored the window's settings in `run`.
  if (!device_options_fit(run, given.seen, error) || !patch_options_fit(&given, error)) return false;
  if (primaries) {
    const std::vector<double>& p = *primaries;
    // The list is in the order of the option, RX,RY,GX,GY,BX,BY, so each pair is the x and y of
    // one primary; the parser has made sure that there are six values here and two for the white.
    run.target = custom_target_space({p[0], p[1]}, {p[2], p[3]}, {p[4], p[5]},
                                     {(*white)[0], (*white)[1]});
  }
  // Has to follow the custom space above, since the gamma is taken from the target finally chosen.
  // With --hdr the field is filled in the same way, as --gamma cannot have been given then.
  if (!given.has_gamma) run.gamma = run.target.gamma;
  *parsed = result;
  return true;
}

}  // namespace calibrate
