// What one measurement through the sensor adapter costs against the simulated instrument: the
// trigger (the instrument reads the whole display state folder and runs the panel model) and
// the read of x, y, Y. Once on a display as it comes (no state files but the patch), once on
// one holding every item a calibration leaves there (3D and 1D LUT images, white-balance
// table, backlight).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "sim/display_state.h"
#include "formats/lut_files.h"
#include "sim/panel_luts.h"
#include "siltova/siltova.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace {

void fill_display(const std::string& dir) {
  const std::vector<sim::LutEntry> ramp = sim::identity_lut1d();
  std::string error;
  sim::write_lut3d_image(dir, formats::format_lut3d_image(sim::identity_lut3d()), &error);
  sim::write_lut1d_image(dir, formats::format_lut1d_image(ramp), &error);
  sim::write_white_balance(dir, ramp, &error);
  sim::write_backlight(dir, 0.17, &error);
}

void measure(benchmark::State& state, bool full_display) {
  const testsupport::TempDir dir;
  const testsupport::ScopedEnv display{sim::kDisplayStateVariable, dir.path()};
  std::string error;
  sim::write_patch(dir.path(), {2048, 1024, 3072}, &error);
  if (full_display) fill_display(dir.path());
  if (callI1PRO3_GetDevices_retCount() < 1 || callI1PRO3_OpenDevice_retEC() != 0 ||
      callI1PRO3_Calibrate() != 0) {
    state.SkipWithError("the simulated instrument did not open");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(callTriggerMeasurement_retEC());
    benchmark::DoNotOptimize(callTriggerMeasurement_retTristimulus_Y());
  }
  callI1PRO3_CloseDevice();
}

void BM_MeasureDisplayAsItComes(benchmark::State& state) { measure(state, false); }
BENCHMARK(BM_MeasureDisplayAsItComes);

void BM_MeasureCalibratedDisplay(benchmark::State& state) { measure(state, true); }
BENCHMARK(BM_MeasureCalibratedDisplay);

}  // namespace
