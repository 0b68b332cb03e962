/*
 * Checks how a list of command line arguments becomes the settings of a run. Accepted lines go
 * through one helper that expects success and hands back the parsed result, whose fields are then
 * compared. Refused lines sit in a table with a piece of the message each must produce. Patch
 * window settings are also turned back into arguments, so that both directions are held to agree.
 * Each parse starts from a fresh result, so the tests do not depend on their order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/options.h"

namespace {

using calibrate::HdrCurve;
using calibrate::ParsedOptions;
using calibrate::parse_options;

// A failed parse is recorded with its message but does not end the test, since gtest's ASSERT
// macros cannot be used in a function that returns a value. The checks that follow then run on
// whatever was parsed.
ParsedOptions parsed_ok(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  std::string error;
  EXPECT_TRUE(parse_options(args, &parsed, &error)) << error;
  return parsed;
}

// An empty argument list must be a complete, valid run. A changed default shows up here first, and
// the tests below rely on some of these values, such as the simulated display.
TEST(Options, DefaultsAreTheMakeRunCalibration) {
  const calibrate::RunOptions o = parsed_ok({}).run;
  EXPECT_EQ(o.target.name, "srgb");
  EXPECT_DOUBLE_EQ(o.target.red.x, 0.64);
  EXPECT_DOUBLE_EQ(o.target.white.y, 0.329);
  EXPECT_EQ(o.target.space_code, 20);
  EXPECT_EQ(o.luminance, 120);
  EXPECT_DOUBLE_EQ(o.gamma, 2.2);
  EXPECT_EQ(o.hdr, HdrCurve::kNone);
  EXPECT_EQ(o.unit, 1u);
  EXPECT_EQ(o.retries, 2);
  EXPECT_EQ(o.evaluate, calibrate::EvaluateAt::kEnds);
  EXPECT_FALSE(o.noise);
  EXPECT_EQ(o.display, calibrate::DisplayKind::kSimulator);
  EXPECT_EQ(o.instrument, calibrate::InstrumentKind::kSimulated);
  EXPECT_FALSE(o.line_faults);
  EXPECT_EQ(o.input, 1);
}

TEST(Options, EveryOptionLandsInItsField) {
  // Several values sit on the edge of their range: luminance 2000 and unit 4294967295 (2^32 - 1)
  // are the largest accepted, as the table of bad lines refuses 2001 and 4294967296. Retries 0
  // differs from the default 2, so it proves that a given zero is kept.
  const calibrate::RunOptions o =
      parsed_ok({"--target", "dci-p3", "--luminance", "2000", "--hdr", "hlg", "--unit", "4294967295",
                 "--retries", "0", "--noise", "--folder", "runs/a", "--evaluate", "every"})
          .run;
  EXPECT_EQ(o.target.name, "dci-p3");
  EXPECT_EQ(o.target.space_code, 22);
  EXPECT_DOUBLE_EQ(o.target.green.x, 0.265);
  EXPECT_EQ(o.luminance, 2000);
  EXPECT_EQ(o.hdr, HdrCurve::kHlg);
  EXPECT_EQ(o.unit, 4294967295u);
  EXPECT_EQ(o.retries, 0);
  EXPECT_EQ(o.evaluate, calibrate::EvaluateAt::kEvery);
  EXPECT_TRUE(o.noise);
  EXPECT_EQ(o.folder, "runs/a");

  // The six primaries are x,y pairs in the order red, green, blue, so the last number, 0.06, is
  // blue's y. The white has to be given along with them.
  const calibrate::RunOptions custom =
      parsed_ok({"--primaries", "0.68,0.32,0.265,0.69,0.15,0.06", "--white", "0.3127,0.329",
                 "--gamma", "2.4"})
          .run;
  EXPECT_EQ(custom.target.name, "custom");
  // A custom target carries the same space code as srgb, so the code alone does not tell the two
  // apart; the name does.
  EXPECT_EQ(custom.target.space_code, 20);
  EXPECT_DOUBLE_EQ(custom.target.blue.y, 0.06);
  EXPECT_DOUBLE_EQ(custom.target.white.x, 0.3127);
  EXPECT_DOUBLE_EQ(custom.gamma, 2.4);
}

TEST(Options, TheDisplayAndTheInstrumentOfTheRun) {
  // `--noise` is accepted here because the instrument is still the simulated one by default. Only
  // the display is compared; the helper has already checked that the combination parses.
  const calibrate::RunOptions direct = parsed_ok({"--display", "vpanel", "--noise"}).run;
  EXPECT_EQ(direct.display, calibrate::DisplayKind::kVpanel);
  // Unit and line faults belong to the simulated display and are refused with a COM port, so they
  // are tried together with `sim`.
  const calibrate::RunOptions sim =
      parsed_ok({"--display", "sim", "--line-faults", "--noise", "--unit", "3", "--input", "4"}).run;
  EXPECT_EQ(sim.display, calibrate::DisplayKind::kSimulator);
  EXPECT_EQ(sim.instrument, calibrate::InstrumentKind::kSimulated);
  EXPECT_TRUE(sim.line_faults);
  EXPECT_EQ(sim.input, 4);
  // The port may be typed in lower case and is stored in capitals, "com12" as "COM12".
  const calibrate::RunOptions port = parsed_ok({"--display", "com12", "--instrument", "sensor"}).run;
  EXPECT_EQ(port.display, calibrate::DisplayKind::kComPort);
  EXPECT_EQ(port.port, "COM12");
  EXPECT_EQ(port.instrument, calibrate::InstrumentKind::kSensor);
}

TEST(Options, ThePatchWindowAndSpotread) {
  // A COM port is used because the simulated display refuses `window:1`; it looks at screen 0
  // only.
  const calibrate::RunOptions window =
      parsed_ok({"--display", "COM3", "--instrument", "argyll:2", "--patches", "window:1", "--patch-share", "25",
                 "--patch-background", "100,200,300", "--settle", "0"})
          .run;
  EXPECT_EQ(window.instrument, calibrate::InstrumentKind::kArgyll);
  EXPECT_EQ(window.argyll_instrument, 2);
  EXPECT_EQ(window.patches, calibrate::PatchKind::kWindow);
  EXPECT_EQ(window.patch_window.screen, 1);
  // The share is typed as a percentage and kept as a fraction: 25 becomes 0.25, and the argument
  // list below must turn it back into "25".
  EXPECT_DOUBLE_EQ(window.patch_window.share, 0.25);
  EXPECT_EQ(window.patch_window.background.b, 300u);
  // Zero is a valid settling time and must not be taken for "not given", which would bring back
  // the default of 200 ms.
  EXPECT_EQ(window.patch_window.settle.count(), 0);
  // What the patch window program is told: the same settings.
  EXPECT_EQ(calibrate::patch_window_arguments(window.patch_window),
            (std::vector<std::string>{"--screen", "1", "--share", "25", "--background", "100,200,300", "--settle", "0"}));

  // Without a number, `window` means screen 0 and `argyll` means instrument 1.
  const calibrate::RunOptions defaults = parsed_ok({"--patches", "window", "--instrument", "argyll"}).run;
  EXPECT_EQ(defaults.argyll_instrument, 1);
  EXPECT_EQ(calibrate::patch_window_arguments(defaults.patch_window),
            (std::vector<std::string>{"--screen", "0", "--share", "10", "--background", "0,0,0", "--settle", "200"}));
  const calibrate::RunOptions geometry = parsed_ok({"--patches", "window", "--patch-window", "10,20,640,480"}).run;
  // This has to be an ASSERT, as the next line dereferences the optional.
  ASSERT_TRUE(geometry.patch_window.window.has_value());
  EXPECT_EQ(geometry.patch_window.window->width, 640);
  // With a rectangle given, its value takes the place that the screen number has in the lists
  // above, in line with the two options excluding each other.
  EXPECT_EQ(calibrate::patch_window_arguments(geometry.patch_window)[1], "10,20,640,480");
}

// 2.4 differs from the general default of 2.2, so the first check shows that the gamma came from
// the target. The second shows that an explicit `--gamma` overrides it.
TEST(Options, GammaDefaultsToTheSpacesOwn) {
  EXPECT_DOUBLE_EQ(parsed_ok({"--target", "bt709-g24"}).run.gamma, 2.4);
  EXPECT_DOUBLE_EQ(parsed_ok({"--target", "bt709-g24", "--gamma", "2.2"}).run.gamma, 2.2);
}

// Asking for help counts as a successful parse, so a caller learns of it from the `help` flag and
// not from a false return.
TEST(Options, HelpWinsOverEverythingElse) {
  EXPECT_TRUE(parsed_ok({"--unit", "3", "--help"}).help);
  EXPECT_TRUE(parsed_ok({"-h"}).help);
}

// Many rows sit just outside a limit or spoil one part of an otherwise valid value, such as "2.2x"
// or an empty field among the primaries. Rows with several options keep the others valid, so that
// the message can only come from the rule meant: five primaries are paired with a good white, for
// instance.
TEST(Options, BadCommandLinesSayWhatIsWrong) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--target", "rec601"}, "unknown target \"rec601\""},
      {{"--target"}, "needs a value"},
      {{"--bogus"}, "unknown option"},
      {{"--unit", "1", "--unit", "2"}, "given twice"},
      {{"--unit", "-1"}, "--unit needs"},
      {{"--unit", "4294967296"}, "--unit needs"},
      {{"--luminance", "0"}, "--luminance needs"},
      {{"--luminance", "2001"}, "--luminance needs"},
      {{"--luminance", "120.5"}, "--luminance needs"},
      {{"--gamma", "0.9"}, "--gamma needs"},
      {{"--gamma", "3.01"}, "--gamma needs"},
      {{"--gamma", "2.2x"}, "--gamma needs"},
      {{"--gamma", "nan"}, "--gamma needs"},
      {{"--hdr", "hdr10"}, "--hdr must be"},
      {{"--retries", "11"}, "--retries needs"},
      {{"--evaluate", "all"}, "--evaluate must be ends or every, not \"all\""},
      {{"--folder", ""}, "non-empty"},
      {{"--primaries", "0.64,0.33,0.3,0.6,0.15", "--white", "0.3,0.3"}, "--primaries needs"},
      {{"--primaries", "0.64,0.33,0.3,0.6,0.15,1.0", "--white", "0.3,0.3"}, "--primaries needs"},
      {{"--primaries", "0.64,0.33,,0.6,0.15,0.06", "--white", "0.3,0.3"}, "--primaries needs"},
      {{"--primaries", "0.64,0.33,0.3,0.6,0.15,0.06"}, "go together"},
      {{"--white", "0.3127,0.329"}, "go together"},
      {{"--white", "0.3127"}, "--white needs"},
      {{"--target", "srgb", "--primaries", "0.64,0.33,0.3,0.6,0.15,0.06", "--white", "0.3,0.3"},
       "exclude each other"},
      {{"--gamma", "2.4", "--hdr", "pq"}, "exclude each other"},
      {{"--display", "com0"}, "--display must be vpanel, sim or a COM port COM1..COM256"},
      {{"--display", "\\\\.\\COM3"}, "--display must be"},
      {{"--display", "tty"}, "--display must be"},
      {{"--instrument", "i1"}, "--instrument must be sim, sensor or argyll[:N]"},
      {{"--instrument", "argyll:0"}, "--instrument argyll:N needs spotread's instrument number 1..99"},
      {{"--instrument", "argyll:"}, "--instrument argyll:N needs"},
      {{"--display", "sim", "--instrument", "argyll", "--noise"}, "--noise sets up the simulated instrument"},
      {{"--patches", "screen"}, "--patches must be state or window[:SCREEN]"},
      {{"--patches", "window:x"}, "bad --patches window:SCREEN 'x' (an output number 0..63)"},
      {{"--display", "vpanel", "--patches", "window"}, "--patches goes with a display on the device side"},
      {{"--patch-share", "20"}, "--patch-share sets up the patch window (--patches window)"},
      {{"--patches", "state", "--settle", "0"}, "--settle sets up the patch window"},
      {{"--patches", "window", "--patch-share", "0"}, "bad --patch-share '0' (a percentage above 0"},
      {{"--patches", "window", "--patch-background", "0,0,4096"}, "bad --patch-background '0,0,4096'"},
      {{"--patches", "window", "--patch-window", "0,0,0,10"}, "bad --patch-window '0,0,0,10'"},
      {{"--patches", "window", "--settle", "60001"}, "bad --settle '60001' (milliseconds 0..60000)"},
      {{"--display", "COM1", "--patches", "window:1", "--patch-window", "0,0,8,8"},
       "--patches window:SCREEN and --patch-window exclude each other"},
      {{"--patches", "window:1"}, "--display sim looks at X screen 0"},
      {{"--input", "0"}, "--input needs a whole number 1..100"},
      {{"--input", "101", "--display", "sim"}, "--input needs"},
      {{"--display", "vpanel", "--instrument", "sensor"}, "--instrument goes with a display on the device side"},
      {{"--display", "vpanel", "--line-faults"}, "--line-faults goes with a display on the device side"},
      {{"--display", "COM2", "--unit", "3"}, "--unit sets up the simulated display (--display sim); a display on COM2"},
      {{"--display", "COM2", "--line-faults"}, "--line-faults sets up the simulated display"},
      {{"--display", "sim", "--instrument", "sensor", "--noise"}, "--noise sets up the simulated instrument"},
  };
  for (const auto& c : cases) {
    ParsedOptions parsed;
    std::string error;
    EXPECT_FALSE(parse_options(c.args, &parsed, &error)) << c.message;
    // Only a part of the message is compared, so the rest of its wording may change without
    // touching the table. The label prints the message received, which shows when a line was
    // refused for another reason than the one expected.
    EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
  }
}

}  // namespace
