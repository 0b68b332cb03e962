// Calls of the generator and of the calibration API on two threads at once, each making a
// different LUT, give what the same calls give one after the other. The ThreadSanitizer
// build (make test-tsan) runs these to find any state the calls still share.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "lutcore/grid17.h"
#include "lutcore/lut_image.h"
#include "quadrell/quadrell.h"
#include "record_fixture.h"
#include "sim/measurement.h"
#include "testsupport/silenced_stdout.h"
#include "vornade/vornade.h"

namespace {

using lutcore::kNodes;
using vornade_test::DataFolder;
using vornade_test::FullRecord;

const std::string kDat = PVS_BIN_DIR "/dat/";

std::vector<double> measured_test_colours(unsigned unit) {
  sim::VirtualPanel panel{sim::unit_panel(unit), {}};
  sim::MeasurementNoise quiet;
  std::vector<double> rows;
  for (const lutcore::Xyz& c : sim::measure_patches(panel, sim::adjust_patches(), quiet)) {
    rows.insert(rows.end(), {c.X, c.Y, c.Z});
  }
  return rows;
}

std::vector<double> number_file(const std::string& path, int rows) {
  std::vector<double> values;
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return values;
  double x, y, z;
  while (static_cast<int>(values.size()) < 3 * rows && std::fscanf(f, "%lf,%lf,%lf", &x, &y, &z) == 3) {
    values.insert(values.end(), {x, y, z});
  }
  std::fclose(f);
  return values;
}

// Runs the two "alone" calls one after the other, then the other two at once on two threads.
template <class Call>
void alone_then_together(Call& first_alone, Call& second_alone, Call& first, Call& second) {
  first_alone.run();
  second_alone.run();
  std::thread one([&] { first.run(); });
  std::thread two([&] { second.run(); });
  one.join();
  two.join();
}

// One generator call with inputs of its own.
struct GeneratorCall {
  std::vector<double> meas;
  std::vector<double> targets;
  std::string params;
  std::vector<uint16_t> current = std::vector<uint16_t>(3 * kNodes);
  std::vector<uint16_t> out = std::vector<uint16_t>(3 * kNodes);
  std::vector<uint8_t> image = std::vector<uint8_t>(lutcore::kImageBytes);
  double kwp[3] = {1.0, 0.97, 0.93};
  int code = 1;

  void run() {
    for (int n = 0; n < kNodes; ++n) {
      const lutcore::Levels l = lutcore::node_levels(n);
      current[3 * n] = static_cast<uint16_t>(lutcore::level_code(l.r));
      current[3 * n + 1] = static_cast<uint16_t>(lutcore::level_code(l.g));
      current[3 * n + 2] = static_cast<uint16_t>(lutcore::level_code(l.b));
    }
    const auto rows = [](const std::vector<double>& v) {
      return reinterpret_cast<const double(*)[3]>(v.data());
    };
    code = Quadrell(0, 0, static_cast<char>(-1), rows(meas), nullptr, (kDat + "Base3D.csv").c_str(),
                    rows(targets), reinterpret_cast<const uint16_t(*)[3]>(current.data()),
                    params.c_str(), reinterpret_cast<uint16_t(*)[3]>(out.data()), image.data(), kwp,
                    300);
  }
};

TEST(ConcurrentCalls, TwoGeneratorCallsMakeTheirOwnLuts) {
  // Lab strategy toward sRGB for unit 1, tristimulus toward BT.2020 for unit 4.
  testsupport::TempDir dir;
  GeneratorCall lab, tristimulus;
  lab.meas = measured_test_colours(1);
  lab.targets = number_file(kDat + "Target_sRGB.csv", kNodes);
  lab.params = dir.write("lab.txt", "CMPmode 0 thDEF 100 LAB 1 th_cutoff 0.5");
  tristimulus.meas = measured_test_colours(4);
  tristimulus.targets = number_file(kDat + "Target_BT2020.csv", kNodes);
  tristimulus.params = dir.write("xyz.txt", "CMPmode 2 thDEF 50 LAB 0 th_cutoff 0.8");
  ASSERT_EQ(lab.targets.size(), 3u * kNodes);
  ASSERT_EQ(tristimulus.targets.size(), 3u * kNodes);

  const testsupport::SilencedStdout quiet;
  GeneratorCall lab_alone = lab, tristimulus_alone = tristimulus;
  alone_then_together(lab_alone, tristimulus_alone, lab, tristimulus);
  ASSERT_EQ(lab.code, 0);
  ASSERT_EQ(tristimulus.code, 0);
  EXPECT_EQ(lab.out, lab_alone.out);
  EXPECT_EQ(lab.image, lab_alone.image);
  EXPECT_EQ(tristimulus.out, tristimulus_alone.out);
  EXPECT_NE(lab.out, tristimulus.out);
}

// A LUT generation pass of the calibration API on a record of its own.
struct Pass {
  FullRecord record;
  int code = 1;

  Pass(const std::string& data_folder, int space_code, unsigned unit, const std::string& targets) {
    record.data_folder = data_folder;
    record.p.data_folder = record.data_folder.data();
    record.p.space_code = static_cast<uint8_t>(space_code);
    record.p.pass_flag = -1;
    record.p.target_luminance = 300;
    record.p.prim_x[3] = 1281, record.p.prim_y[3] = 1347;  // D65
    const std::vector<double> meas = measured_test_colours(unit);
    std::copy(meas.begin(), meas.end(), record.meas_initial.begin());
    const std::vector<double> t = number_file(data_folder + targets, kNodes);
    std::copy(t.begin(), t.end(), record.target3d.begin());
  }
  void run() { code = CM_GenL3D(&record.p); }
  std::vector<uint16_t> lut(int slot) const {
    return std::vector<uint16_t>(record.p.out_lut[slot], record.p.out_lut[slot] + 3 * kNodes);
  }
};

TEST(ConcurrentCalls, TwoLutPassesOfTheApiMakeTheirOwnLuts) {
  // Two data folders, so that each pass reads Base3D files of its own: the second's is the
  // first's scaled, which changes its white search and its LUT.
  DataFolder other;
  for (const auto& entry : std::filesystem::directory_iterator(kDat)) {
    std::filesystem::copy_file(entry.path(), other.file(entry.path().filename()));
  }
  std::string base3d;
  const std::vector<double> values = number_file(kDat + "Base3D.csv", kNodes);
  for (int n = 0; n < kNodes; ++n) {
    base3d += std::to_string(values[3 * n]) + "," + std::to_string(0.97 * values[3 * n + 1]) + "," +
              std::to_string(values[3 * n + 2]) + "\n";
  }
  other.write("Base3D.csv", base3d);

  const testsupport::SilencedStdout quiet;
  Pass srgb(kDat, 31, 1, "Target_sRGB.csv"), wide(other.folder(), 21, 3, "Target_BT2020.csv");
  Pass srgb_alone(kDat, 31, 1, "Target_sRGB.csv"), wide_alone(other.folder(), 21, 3, "Target_BT2020.csv");
  alone_then_together(srgb_alone, wide_alone, srgb, wide);
  ASSERT_EQ(srgb.code, 0);
  ASSERT_EQ(wide.code, 0);
  EXPECT_EQ(srgb.lut(0), srgb_alone.lut(0));
  EXPECT_EQ(wide.lut(0), wide_alone.lut(0));
  EXPECT_EQ(wide.lut(3), wide_alone.lut(3));
  EXPECT_NE(srgb.lut(0), wide.lut(0));
}

}  // namespace
