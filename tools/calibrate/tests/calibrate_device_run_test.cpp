// calibrate over the device side as real processes: the serial display simulator started on a
// pseudo-terminal, display commands through the display-control library, LUT images through
// the transfer program, every colour through the sensor adapter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port_simulator.h"
#include "summary_line.h"
#include "time_account_check.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::TempDir;

using calibrate_test::last_line;
using calibrate_test::run_calibrate;

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// What every run over the simulated devices leaves behind, however it ended: the simulator
// stopped cleanly and the display in its line protocol (the port's lock is a lock on the device,
// freed with its holder).
void expect_devices_left_in_order(const std::string& folder) {
  const std::string log = testsupport::read_file(folder + "/calibrate.log");
  EXPECT_NE(log.find("# display COM1: answers in its line protocol at the end of the run\n"), std::string::npos)
      << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
  EXPECT_NE(log.find("# the simulated display stopped (exit status 0)"), std::string::npos);
  EXPECT_TRUE(testsupport::file_exists(folder + "/devices/traffic.txt"));
}

TEST(CalibrateDeviceRun, ShortCalibrationOverTheDevicesPasses) {
  TempDir dir;
  const std::string folder = dir.file("run");
  // A default run with instrument noise: two passes, within the readings it is meant to take.
  const calibrate::ChildResult r = run_calibrate({"--display", "sim", "--noise", "--folder", folder});
  ASSERT_EQ(r.exit_status, 0) << r.err << r.out;
  calibrate_test::Summary sum;
  const std::string summary = last_line(r.out);
  ASSERT_TRUE(calibrate_test::parse_summary(summary, &sum)) << summary;
  EXPECT_EQ(sum.passes, 2);
  EXPECT_EQ(sum.verdict, "PASS");
  EXPECT_LT(sum.max_after, 1.0) << summary;

  const std::string log = testsupport::read_file(folder + "/calibrate.log");
  // Each pass's LUT travelled over the line and was read back; nothing was measured by vpanel.
  EXPECT_EQ(count(log, "$ drisklet BIN 1 " + folder + "/3DLUT01.bin 83 0\n"), 2u);
  EXPECT_EQ(count(log, "$ drisklet BIN 1 " + folder + "/devices/3DLUT01.bin.readback 80 0\n"), 2u);
  // The white-balance data: for the check, and again after each round of corrections.
  const size_t tables = count(log, "$ drisklet BIN 1 " + folder + "/devices/PanelWB.bin 91 16\n");
  EXPECT_GE(tables, 1u);
  EXPECT_LE(tables, 4u);
  EXPECT_EQ(log.find("$ vpanel"), std::string::npos);
  // The device steps are in the report and on the console.
  EXPECT_NE(r.out.find("Device steps: display the serial display simulator on COM1"), std::string::npos);
  EXPECT_NE(r.out.find("sent: 3DLUT01.bin into memory 0 (BIN type 83), read back (type 80): the same 29479 bytes"),
            std::string::npos)
      << r.out;
  EXPECT_NE(testsupport::read_file(folder + "/CalibrationReport.html").find("<h2>Device steps</h2>"),
            std::string::npos);
  // The instrument's readings and modelled time: per stage and in all, as its account counts them.
  const auto readings = calibrate_test::expect_time_account(
      r.out, testsupport::read_file(folder + "/CalibrationReport.html"), folder + "/devices/state");
  EXPECT_EQ(readings.at("uncalibrated"), 69u);
  EXPECT_GT(readings.at("white balance"), 17u);  // the balance's model readings and its grey check
  EXPECT_LT(readings.at("white balance"), 69u);
  EXPECT_EQ(readings.at("pass 1"), 125u);
  EXPECT_EQ(readings.at("pass 2"), 194u);
  unsigned long long total = 0;
  for (const auto& stage : readings) total += stage.second;
  EXPECT_LE(total, 450u);
  formats::InstrumentAccount account;
  std::string error;
  ASSERT_TRUE(formats::read_instrument_account(folder + "/devices/state", &account, &error)) << error;
  EXPECT_LE(account.total_s(), 7.5 * 60) << account.total_s();
  expect_devices_left_in_order(folder);
}

TEST(CalibrateDeviceRun, WithLineFaultsTheRunPassesOrStopsSayingWhy) {
  TempDir dir;
  const std::string folder = dir.file("run");
  const calibrate::ChildResult r =
      run_calibrate({"--display", "sim", "--line-faults", "--retries", "1", "--folder", folder});
  if (r.exit_status == 0) {
    calibrate_test::Summary sum;
    EXPECT_TRUE(calibrate_test::parse_summary(last_line(r.out), &sum)) << r.out;
    EXPECT_EQ(sum.verdict, "PASS");
  } else {
    EXPECT_EQ(r.exit_status, 3) << r.err;
    // The step, the device, the code and what it means.
    EXPECT_NE(r.err.find("calibrate: step failed: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("code"), std::string::npos) << r.err;
  }
  // The faults did happen, and were absorbed or told.
  const std::string log = testsupport::read_file(folder + "/calibrate.log");
  EXPECT_NE(log.find("# sensor: patch "), std::string::npos);  // the measurement that failed once
  expect_devices_left_in_order(folder);
}

// The sensor road against a display on a COM port: the simulator started by the test, its
// instrument set up to warn at every trigger and then fail every read of the result. The run
// must not take the last patch's reading (or none) for the patch: it stops at the first patch
// with the read's code.
TEST(CalibrateDeviceRun, AReadingTheSensorCannotDeliverStopsTheRunInsteadOfReusingTheLastOne) {
  TempDir dir;
  const calibrate_test::PortSimulator devices(dir);
  dir.write("devices/state/Instrument.txt", "Fail.TriggerMeasurement=13\nFail.GetTriStimulus=10\n");

  const std::string folder = dir.file("run");
  const calibrate::ChildResult r = run_calibrate({"--display", devices.port(), "--retries", "0", "--folder", folder});
  EXPECT_EQ(r.exit_status, 3) << r.err << r.out;
  EXPECT_EQ(r.out.find("verdict PASS"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("calibrate: step failed: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("(3 triggers) failed with code 10 (I1PRO3_GetTriStimulus"), std::string::npos) << r.err;
  const std::string log = testsupport::read_file(folder + "/calibrate.log");
  EXPECT_EQ(count(log, ": the trigger failed with code 10 "), 2u) << log;  // tried again, then stopped
}

}  // namespace
