// The library against the scripted stand-in of spotread's dialogue through a real
// pseudo-terminal, and once against the installed spotread.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "argyll/spotread.h"
#include "platform/child_process.h"
#include "standin_log.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace argyll {
namespace {

using std::chrono::milliseconds;

// A clock on which every look at the time moves it on by one tick, so that a wait for a
// silent spotread runs out after a set number of looks, whatever the real time.
class TickingClock : public platform::Clock {
 public:
  explicit TickingClock(Duration tick) : tick_(tick) {}
  TimePoint now() const override { return now_ += tick_; }
  void sleep_for(Duration d) override { now_ += d; }

 private:
  Duration tick_;
  mutable TimePoint now_{};
};

// One run of the stand-in: its script, its log, and the user's answers to calibration.
class StandinRun {
 public:
  explicit StandinRun(const std::string& script)
      : script_("SPOTREAD_STANDIN_SCRIPT", script),
        log_("SPOTREAD_STANDIN_LOG", dir_.file("log")) {
    options.program = SPOTREAD_STANDIN;
    options.clock = &manual_clock;
    options.user_prompt = [this](UserStep step, const std::string& text) {
      steps.push_back(step);
      texts.push_back(text);
      return user_goes_on;
    };
  }
  // The stand-in's log: its arguments, process id and the keys it read.
  std::string log() const { return testsupport::read_file(dir_.file("log")); }
  std::vector<std::string> keys() const {
    std::vector<std::string> keys;
    std::istringstream lines(log());
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("key ", 0) == 0) keys.push_back(line.substr(4));
    return keys;
  }
  // The stand-in no longer exists: ended and reaped.
  bool standin_gone() const { return spotread_standin::gone(log()); }

  SpotreadOptions options;
  platform::ManualClock manual_clock;
  bool user_goes_on = true;
  std::vector<UserStep> steps;
  std::vector<std::string> texts;

 private:
  testsupport::TempDir dir_;
  testsupport::ScopedEnv script_;
  testsupport::ScopedEnv log_;
};

TEST(SpotreadInstrument, RunsAWholeCalibratedRun) {
  StandinRun run(
      "calibrate;result 95.050000 100.000000 108.900000;misread;result 0.5 0.52 0.6;needcal;"
      "result 20 21 22");
  run.options.instrument = 2;
  run.options.display_type = "l";
  SpotreadInstrument instrument(run.options);
  ASSERT_TRUE(instrument.open().ok());
  ASSERT_EQ(run.steps.size(), 2u);
  EXPECT_EQ(run.steps[0], UserStep::calibration_position);
  EXPECT_NE(run.texts[0].find("Set instrument sensor to calibration position"), std::string::npos);
  EXPECT_EQ(run.steps[1], UserStep::measurement_position);
  EXPECT_NE(run.texts[1].find("Place instrument on spot to be measured"), std::string::npos);

  const Reading white = instrument.measure();
  ASSERT_TRUE(white.status.ok()) << white.status.message;
  EXPECT_DOUBLE_EQ(white.xyz.x, 95.05);
  EXPECT_DOUBLE_EQ(white.xyz.y, 100.0);
  EXPECT_DOUBLE_EQ(white.xyz.z, 108.9);
  const Reading dark = instrument.measure();  // a misread first, then the retry's result
  ASSERT_TRUE(dark.status.ok()) << dark.status.message;
  EXPECT_DOUBLE_EQ(dark.xyz.y, 0.52);
  // The instrument asks for calibration again: the user is asked to calibrate, then to put
  // the instrument back on the patch, and the reading is triggered again.
  const Reading again = instrument.measure();
  ASSERT_TRUE(again.status.ok()) << again.status.message;
  EXPECT_DOUBLE_EQ(again.xyz.z, 22.0);
  EXPECT_EQ(run.steps, (std::vector<UserStep>{UserStep::calibration_position,
                                              UserStep::measurement_position,
                                              UserStep::calibration_position,
                                              UserStep::measurement_position}));

  instrument.close();
  EXPECT_FALSE(instrument.is_open());
  EXPECT_NE(run.log().find("args -e -c 2 -y l\n"), std::string::npos) << run.log();
  // Continue after calibration; one trigger; a trigger and a retry; a trigger, continue after
  // calibration, a trigger; then quit at the prompt.
  EXPECT_EQ(run.keys(), (std::vector<std::string>{"space", "space", "space", "space", "space",
                                                  "space", "space", "q"}));
  EXPECT_TRUE(run.standin_gone());
  EXPECT_EQ(instrument.measure().status.failure, Failure::not_open);
}

struct FailureCase {
  const char* label;
  const char* script;
  int readings_before;  // readings that succeed first; -1: open itself fails
  Failure failure;
  const char* message;  // a part of the message
  bool user_goes_on;
};

TEST(SpotreadInstrument, StopsSpotreadOnEveryFailureWithAClearMessage) {
  const FailureCase cases[] = {
      {"no instrument at start", "noinstrument", -1, Failure::no_instrument,
       "no instrument found: Unknown, inappropriate or no instrument detected", true},
      {"silent at start", "silent", -1, Failure::no_instrument,
       "no instrument found or none answered within 20 s", true},
      {"calibration declined at start", "calibrate", -1, Failure::calibration_needed,
       "needs calibrating and the user did not go on: Set instrument sensor to calibration "
       "position,",
       false},
      {"calibration failed", "calfail", -1, Failure::calibration_needed,
       "calibration failed: Calibration failed with 'Instrument reading failed'", true},
      {"ends at start", "exit 2", -1, Failure::spotread_ended, "ended (exit status 2)", true},
      {"unplugged mid-run", "result 1 2 3;unplug", 1, Failure::instrument_lost,
       "the instrument stopped answering (unplugged?): Spot read failed due to communication "
       "problem.",
       true},
      {"every trigger misreads", "misread;misread;misread;result 1 2 3", 0,
       Failure::reading_failed,
       "no reading after 3 triggers: Spot read failed due to misread (Reading is inconsistent)",
       true},
      {"unreadable results", "garbled;garbled;garbled", 0, Failure::reading_failed,
       "no reading after 3 triggers: unreadable result line", true},
      {"calibration again, declined", "result 1 2 3;needcal", 1, Failure::calibration_needed,
       "needs calibrating again", false},
      {"ends mid-run", "result 1 2 3;exit 4", 1, Failure::spotread_ended,
       "ended (exit status 4) while taking a reading", true},
      {"silent mid-run", "result 1 2 3;silent", 1, Failure::timed_out,
       "said nothing for 60 s while taking a reading", true},
      {"silent and deaf to SIGTERM", "result 1 2 3;stubborn", 1, Failure::timed_out, "said nothing for 60 s",
       true},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.label);
    StandinRun run(c.script);
    run.user_goes_on = c.user_goes_on;
    TickingClock clock(milliseconds(1000));
    run.options.clock = &clock;
    if (c.readings_before >= 0) run.options.start_timeout = std::chrono::hours(1);
    SpotreadInstrument instrument(run.options);
    Status status = instrument.open();
    for (int i = 0; status.ok() && i <= c.readings_before; ++i) {
      const Reading reading = instrument.measure();
      status = reading.status;
      if (i < c.readings_before) {
        ASSERT_TRUE(status.ok()) << status.message;
      }
    }
    EXPECT_EQ(status.failure, c.failure);
    EXPECT_EQ(status.message.rfind("spotread (instrument 1): ", 0), 0u) << status.message;
    EXPECT_NE(status.message.find(c.message), std::string::npos) << status.message;
    EXPECT_NE(status.message.find("; spotread stopped"), std::string::npos) << status.message;
    EXPECT_FALSE(instrument.is_open());
    EXPECT_TRUE(run.standin_gone());
  }
}

TEST(SpotreadInstrument, SaysWhenSpotreadCannotBeStarted) {
  SpotreadOptions options;
  options.program = "/nonexistent/spotread";
  SpotreadInstrument instrument(options);
  const Status status = instrument.open();
  EXPECT_EQ(status.failure, Failure::cannot_start);
  EXPECT_NE(status.message.find("spotread could not be started (cannot run /nonexistent/spotread: "
                                "No such file or directory)"),
            std::string::npos)
      << status.message;
}

// The installed spotread on a machine without an instrument either says it found none or
// probes in silence; either way the start time-out (on the ticking clock) ends the wait.
TEST(SpotreadInstrument, RealSpotreadWithoutAnInstrumentSaysNoneAnswered) {
  if (!platform::find_on_path("spotread"))
    GTEST_SKIP() << "spotread is not installed (Debian package argyll)";
  TickingClock clock(milliseconds(1000));
  SpotreadOptions options;
  options.clock = &clock;
  SpotreadInstrument instrument(options);
  const Status status = instrument.open();
  EXPECT_EQ(status.failure, Failure::no_instrument) << status.message;
  EXPECT_NE(status.message.find("spotread"), std::string::npos);
  EXPECT_NE(status.message.find("no instrument found"), std::string::npos) << status.message;
  EXPECT_FALSE(instrument.is_open());
}

}  // namespace
}  // namespace argyll
