// calibrate measuring through ArgyllCMS's spotread: against the scripted stand-in of its
// dialogue (put on the PATH as "spotread"), which reads the simulated display, and once against
// the installed spotread with no instrument attached.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "port_simulator.h"
#include "platform/com_port.h"
#include "platform/serial_port.h"
#include "standin_log.h"
#include "summary_line.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace {

using calibrate_test::last_line;
using testsupport::TempDir;

// calibrate with `answers` typed on its standard input.
calibrate::ChildResult run_calibrate_answering(const std::string& answers, const std::vector<std::string>& args) {
  std::vector<std::string> shell{"-c", "printf '" + answers + "' | exec \"$0\" \"$@\"",
                                 std::string(PVS_BIN_DIR) + "/calibrate"};
  shell.insert(shell.end(), args.begin(), args.end());
  return calibrate::run_child("/bin/sh", shell);
}

// The stand-in on the PATH as spotread, with its script and its log.
class StandinSpotread {
 public:
  explicit StandinSpotread(const std::string& script)
      : path_("PATH", bin_.path() + ":" + std::getenv("PATH")),
        script_("SPOTREAD_STANDIN_SCRIPT", script),
        log_("SPOTREAD_STANDIN_LOG", bin_.file("spotread.log")) {
    EXPECT_EQ(::symlink(SPOTREAD_STANDIN, bin_.file("spotread").c_str()), 0);
  }
  std::string log() const { return testsupport::read_file(bin_.file("spotread.log")); }
  bool gone() const { return spotread_standin::gone(log()); }

 private:
  TempDir bin_;
  testsupport::ScopedEnv path_, script_, log_;
};

TEST(CalibrateArgyllRun, AWholeRunThroughSpotreadPassesWithTheUserAskedToCalibrate) {
  StandinSpotread spotread("calibrate;panel 0");
  TempDir dir;
  const std::string folder = dir.file("run");
  const calibrate::ChildResult r = run_calibrate_answering(
      "\\n\\n", {"--display", "sim", "--instrument", "argyll", "--retries", "0", "--folder", folder});
  ASSERT_EQ(r.exit_status, 0) << r.err << r.out;
  calibrate_test::Summary sum;
  ASSERT_TRUE(calibrate_test::parse_summary(last_line(r.out), &sum)) << r.out;
  EXPECT_EQ(sum.verdict, "PASS");
  // One pass: the file road's figures (mean about 0.3, largest about 1.1).
  EXPECT_LT(sum.mean_after, 0.5);
  EXPECT_LT(sum.max_after, 1.5);
  // The user was told, with spotread's own words, and waited for.
  EXPECT_NE(r.out.find("instrument: put the instrument in its calibration position\ninstrument: spotread says: Set "
                       "instrument sensor to calibration position, and then hit any key to continue"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("instrument: put the instrument back on the patch on the screen"), std::string::npos);
  EXPECT_NE(r.out.find("[instrument] instrument 1 of ArgyllCMS's spotread"), std::string::npos);
  EXPECT_NE(spotread.log().find("args -e -c 1"), std::string::npos) << spotread.log();
  EXPECT_TRUE(spotread.gone());
}

// The instrument unplugged part way: the run stops saying so, spotread stopped, the display
// (a simulator the test started, on a port of its own) back in its line protocol and its port
// free for the next program.
TEST(CalibrateArgyllRun, AnInstrumentUnpluggedMidRunStopsTheRunAndLeavesTheDisplayInOrder) {
  StandinSpotread spotread("panel 100;unplug");
  TempDir dir;
  const calibrate_test::PortSimulator devices(dir);
  const std::string folder = dir.file("run");
  const calibrate::ChildResult r = run_calibrate_answering(
      "", {"--display", devices.port(), "--instrument", "argyll", "--retries", "0", "--folder", folder});
  EXPECT_EQ(r.exit_status, 3) << r.err << r.out;
  EXPECT_NE(r.err.find("calibrate: step failed: white balance\n  spotread (instrument 1): the instrument stopped "
                       "answering (unplugged?): Spot read failed due to communication problem.; spotread stopped"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(spotread.gone());
  const std::string log = testsupport::read_file(folder + "/calibrate.log");
  EXPECT_NE(log.find("# display COM1: answers in its line protocol at the end of the run\n"), std::string::npos);
  const platform::SerialOpenResult port = platform::open_serial_port(platform::com_port_device(devices.port()), 9600);
  EXPECT_TRUE(port.port != nullptr) << "the port is still held: " << port.system_error;
}

// The installed spotread on a machine without instruments: it may say nothing while it probes,
// and the run's start time-out stops it.
TEST(CalibrateArgyllRun, WithNoInstrumentTheRealSpotreadStopsTheRunNamingIt) {
  if (::access("/usr/bin/spotread", X_OK) != 0) GTEST_SKIP() << "spotread is not installed (Debian package argyll)";
  TempDir dir;
  const calibrate::ChildResult r = run_calibrate_answering(
      "", {"--display", "sim", "--instrument", "argyll", "--folder", dir.file("run")});
  EXPECT_EQ(r.exit_status, 3) << r.out;
  EXPECT_NE(r.err.find("calibrate: step failed: instrument\n  spotread (instrument 1): no instrument found"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("; spotread stopped"), std::string::npos) << r.err;
}

}  // namespace
