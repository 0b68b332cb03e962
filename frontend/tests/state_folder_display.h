#pragma once
// A display for tests of the device road without the serial line: it writes what it is given
// straight into the simulated display's state folder, where the simulated instrument reads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/back_ends.h"
#include "sim/display_state.h"
#include "run/steps.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace calibrate_test {

class StateFolderDisplay : public calibrate::Display {
 public:
  StateFolderDisplay(std::string dir, int steps) : dir_(std::move(dir)), steps_(steps) {}

  void prepare(const std::string&) override {}
  int backlight_steps() const override { return steps_; }
  void set_backlight(const std::string& step, double level) override {
    check(step, sim::write_backlight(dir_, level, &error_));
    levels.push_back(level);
  }
  void set_white_balance(const std::string& step, const std::vector<lutcore::LutEntry>& table) override {
    check(step, sim::write_white_balance(dir_, table, &error_));
    ++tables;
  }
  calibrate::LutForm lut_form() const override { return calibrate::LutForm::kImage; }
  void show_lut(const std::string& step, const std::string& path) override {
    check(step, sim::write_lut3d_image(dir_, testsupport::read_file(path), &error_));
  }
  void show_patch(const std::string& step, const lutcore::CodeTriple& codes) override {
    check(step, sim::write_patch(dir_, codes, &error_));
    ++patches;
  }

  std::vector<double> levels;  // every backlight level set
  int tables = 0;              // white-balance tables given
  int patches = 0;             // patches shown

 private:
  void check(const std::string& step, bool ok) {
    if (!ok) throw calibrate::StepFailed(step, error_);
  }
  std::string dir_;
  int steps_;
  std::string error_;
};

// A simulated display of one unit behind a StateFolderDisplay (steps of 1/100), a working
// folder with the run's log, and the sensor adapter of the build to measure it with.
class SimulatedDisplayTest : public ::testing::Test {
 protected:
  explicit SimulatedDisplayTest(uint32_t unit) {
    std::string error;
    EXPECT_TRUE(sim::write_unit(state.path(), unit, &error)) << error;
  }

  const std::string adapter = calibrate::programs_beside_this_program().sensor_adapter;
  testsupport::TempDir state, work;
  testsupport::ScopedEnv display_folder{sim::kDisplayStateVariable, state.path()};
  calibrate::RunLog log{work.file("calibrate.log")};
  StateFolderDisplay display{state.path(), 100};
};

}  // namespace calibrate_test
