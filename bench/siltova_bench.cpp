// What one measurement through the sensor adapter costs against the simulated instrument: the
// trigger (the instrument reads the whole display state folder and runs the panel model) and
// the read of x, y, Y. Once on a display as it comes (no state files but the patch), once on
// one holding every item a calibration leaves there (3D and 1D LUT images, white-balance
// table, backlight).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "lutcore/lut_image.h"
#include "sim/display_state.h"
#include "sim/panel_luts.h"
#include "siltova/siltova.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace {

void fill_display(const std::string& dir) {
  static uint16_t lut3d[lutcore::kNodes][3];
  const std::vector<sim::LutEntry> identity = sim::identity_lut3d();
  for (int n = 0; n < lutcore::kNodes; ++n) {
    for (int c = 0; c < 3; ++c) lut3d[n][c] = identity[n][c];
  }
  std::string image(lutcore::kImageBytes, '\0');
  lutcore::pack_lut_image(lut3d, reinterpret_cast<uint8_t*>(image.data()));
  static uint16_t lut1d[lutcore::kLut1DEntries][3];
  const std::vector<sim::LutEntry> ramp = sim::identity_lut1d();
  for (int j = 0; j < lutcore::kLut1DEntries; ++j) {
    for (int c = 0; c < 3; ++c) lut1d[j][c] = ramp[j][c];
  }
  std::string image1d(lutcore::k1DImageBytes, '\0');
  lutcore::pack_1d_image(lut1d, reinterpret_cast<uint8_t*>(image1d.data()));
  std::string error;
  sim::write_lut3d_image(dir, image, &error);
  sim::write_lut1d_image(dir, image1d, &error);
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
