// The instrument through the real sensor adapter, loaded as the run loads it, measuring the
// simulated display whose state a temporary folder holds.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "devices/sensor_instrument.h"
#include "state_folder_display.h"
#include "step_failure.h"
#include "sim/display_state.h"
#include "sim/measurement.h"

namespace {

using calibrate_test::failure_of;

// Adds a fixed panel and backlight to the simulated display fixture. The 7 and the 0.35 are
// repeated in the model that the first test compares against, so they must be changed in both
// places.
class SensorInstrumentTest : public calibrate_test::SimulatedDisplayTest {
 protected:
  SensorInstrumentTest() : SimulatedDisplayTest(7) { display.set_backlight("set-up", 0.35); }
  calibrate_test::StateFolderDisplay& screen = display;
};

// Measures through the loaded adapter and compares with the simulation's own model, run directly
// in the test on an equal panel. The counter on the screen shows that each patch was put up once.
TEST_F(SensorInstrumentTest, MeasuresEachPatchOnScreenAsTheModelShowsIt) {
  calibrate::SensorInstrument sensor("open", adapter, log);
  EXPECT_EQ(sensor.description(), "i1Pro3 (simulated), serial 1000001");
  const std::vector<lutcore::CodeTriple> patches = lutcore::judge_patches();
  const std::vector<lutcore::Xyz> got = sensor.measure("pass 1", screen, patches);
  EXPECT_EQ(screen.patches, static_cast<int>(patches.size()));

  sim::VirtualPanel panel;
  panel.params = sim::unit_panel(7);
  panel.backlight = 0.35;
  ASSERT_EQ(got.size(), patches.size());
  for (size_t k = 0; k < patches.size(); ++k) {
    // The tolerance for X, Y and Z alike scales with the patch's luminance, plus a fixed 1e-6 so
    // that black, where Y may be close to zero, still has some room. At 100 cd/m2 it is about
    // 0.0001.
    const lutcore::Xyz want = sim::measure(panel, patches[k]);
    // x, y, Y travel as floats: a few parts in ten million.
    EXPECT_NEAR(got[k].X, want.X, 1e-6 * want.Y + 1e-6) << k;
    EXPECT_NEAR(got[k].Y, want.Y, 1e-6 * want.Y + 1e-6) << k;
    EXPECT_NEAR(got[k].Z, want.Z, 1e-6 * want.Y + 1e-6) << k;
  }
  EXPECT_EQ(sensor.retried_triggers(), 0);
}

TEST_F(SensorInstrumentTest, AMissedTriggerIsTriedAgainAndOneThatKeepsFailingStopsTheStep) {
  // The trigger fails twice and then works, so the third try succeeds: one reading comes back and
  // two retries are counted.
  state.write("Instrument.txt", "Fail.TriggerMeasurement=10\nFail.TriggerMeasurement.Times=2\n");
  calibrate::SensorInstrument sensor("open", adapter, log);
  EXPECT_EQ(sensor.measure("pass 1", screen, {{4095, 0, 0}}).size(), 1u);
  EXPECT_EQ(sensor.retried_triggers(), 2);
  const std::string logged = testsupport::read_file(work.file("calibrate.log"));
  EXPECT_NE(logged.find("# sensor: patch (4095, 0, 0): the trigger failed with code 10"), std::string::npos)
      << logged;

  // Without a Times entry the fault stays, so all three triggers fail. The sensor is already open,
  // so it has to meet the new fault without being opened again.
  state.write("Instrument.txt", "Fail.TriggerMeasurement=14\n");
  const std::string message = failure_of([&] { sensor.measure("pass 2", screen, {{0, 4095, 0}}); });
  // Finding the text at position 0 makes this a check of how the message begins: the step, the
  // sensor, the patch and the number of triggers, in that order.
  EXPECT_EQ(message.rfind("pass 2: sensor i1Pro3 (simulated), serial 1000001: measuring patch (0, 4095, 0) "
                          "(3 triggers) failed with code 14 (",
                          0),
            0u)
      << message;
  EXPECT_NE(message.find("I1PRO3_TriggerMeasurement"), std::string::npos) << message;  // the SDK's text
}

// White is measured before black so that a stale reading would stand out: a black patch given the
// previous result would come back as bright as white.
TEST_F(SensorInstrumentTest, APatchWhoseReadingFailsIsMeasuredAgainNeverGivenTheLastPatchsReading) {
  calibrate::SensorInstrument sensor("open", adapter, log);
  const lutcore::Xyz white = sensor.measure("pass 1", screen, {{4095, 4095, 4095}}).at(0);
  const lutcore::Xyz black_alone = sensor.measure("pass 1", screen, {{0, 0, 0}}).at(0);
  ASSERT_GT(white.Y, 10 * black_alone.Y);

  // A warned trigger whose result cannot be read, twice: the third trigger reads black.
  state.write("Instrument.txt",
              "Fail.TriggerMeasurement=13\nFail.GetTriStimulus=10\nFail.GetTriStimulus.Times=2\n");
  // Code 13 is set for every trigger, yet only the two failed reads count as retries, so a trigger
  // that merely warns is accepted when its result can be read.
  const std::vector<lutcore::Xyz> read = sensor.measure("pass 2", screen, {{4095, 4095, 4095}, {0, 0, 0}});
  EXPECT_NEAR(read.at(0).Y, white.Y, 1e-6 * white.Y);
  // The tolerance is taken from white, because black's own luminance is too small to scale it by.
  EXPECT_NEAR(read.at(1).Y, black_alone.Y, 1e-6 * white.Y);
  EXPECT_EQ(sensor.retried_triggers(), 2);

  // Reads or colour-space settings that keep failing stop the step with their code.
  const struct {
    const char* faults;
    const char* code;
  } cases[] = {{"Fail.TriggerMeasurement=13\nFail.GetTriStimulus=10\n", "code 10 ("},
               {"Fail.SetOption=5\n", "code 5 ("}};
  // The same open sensor is used for both cases, and the message has to carry the code of the call
  // that failed, not the 13 of the trigger's warning.
  for (const auto& c : cases) {
    state.write("Instrument.txt", c.faults);
    const std::string message = failure_of([&] { sensor.measure("pass 3", screen, {{0, 0, 0}}); });
    EXPECT_NE(message.find("measuring patch (0, 0, 0) (3 triggers) failed with " + std::string(c.code)),
              std::string::npos)
        << message;
  }
}

// Opening happens in the constructor, so each failure is caught from a temporary object. The cases
// follow the order of opening: loading the adapter, finding an instrument, calibrating it.
TEST_F(SensorInstrumentTest, OpeningFailsWithWhatIsMissing) {
  EXPECT_NE(failure_of([&] { calibrate::SensorInstrument("open", work.file("none.so"), log); })
                .find("open: the sensor adapter " + work.file("none.so") + " cannot be loaded"),
            std::string::npos);
  state.write("Instrument.txt", "Devices=0\n");
  EXPECT_EQ(failure_of([&] { calibrate::SensorInstrument("open", adapter, log); }),
            "open: sensor: no instrument found");
  state.write("Instrument.txt", "Fail.Calibrate=8\n");
  EXPECT_NE(failure_of([&] { calibrate::SensorInstrument("open", adapter, log); })
                .find("calibrating for emission failed with code 8"),
            std::string::npos);
}

// For the first case X = x * Y / y = 0.3127 * 100 / 0.3290 = 95.0456 and Z = (1 - x - y) * Y / y =
// 108.9058. All zeros is a valid black, although the division by y would not work there.
TEST(SensorReading, XyYBecomesXyzOrIsRefused) {
  const struct {
    double x, y, Y;
    bool ok;
    lutcore::Xyz xyz;
  } cases[] = {
      {0.3127, 0.3290, 100.0, true, {95.0456, 100.0, 108.9058}},
      {0.0, 0.0, 0.0, true, {0.0, 0.0, 0.0}},  // nothing measured
      {0.0, 0.0, 5.0, false, {}},              // a luminance without a chromaticity
      {std::nan(""), 0.3, 1.0, false, {}},
      {0.3, 0.3, INFINITY, false, {}},
  };
  for (const auto& c : cases) {
    // Starting from -1 shows that the accepted black reading really writes its zeros.
    lutcore::Xyz xyz{-1, -1, -1};
    EXPECT_EQ(calibrate::xyz_from_reading(c.x, c.y, c.Y, &xyz), c.ok) << c.x << " " << c.y << " " << c.Y;
    if (!c.ok) continue;
    EXPECT_NEAR(xyz.X, c.xyz.X, 1e-3);
    EXPECT_NEAR(xyz.Y, c.xyz.Y, 1e-9);
    EXPECT_NEAR(xyz.Z, c.xyz.Z, 1e-3);
  }
}

}  // namespace
