// One conversion of a 65-point 3D cube into the display's LUT pair, PQ curve and knee
// smoothing on, reading the file each time as a real conversion does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mirrowax/mirrowax.h"

namespace {

// A 65-point cube with a non-trivial colour transform, written to a temporary file.
class CubeFile {
 public:
  CubeFile() {
    char pattern[] = "/tmp/mirrowax-bench-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) std::abort();
    close(fd);
    path_ = pattern;
    std::FILE* f = std::fopen(path_.c_str(), "w");
    if (!f) std::abort();
    constexpr int n = 65;
    std::fprintf(f, "TITLE \"bench\"\nLUT_3D_SIZE %d\n", n);
    for (int b = 0; b < n; ++b) {
      for (int g = 0; g < n; ++g) {
        for (int r = 0; r < n; ++r) {
          const double x = r / 64.0, y = g / 64.0, z = b / 64.0;
          std::fprintf(f, "%.6f %.6f %.6f\n", std::pow(0.8 * x + 0.2 * y, 1.1),
                       0.1 * x + 0.8 * y + 0.1 * z, std::sqrt(0.9 * z + 0.1 * x));
        }
      }
    }
    std::fclose(f);
  }
  ~CubeFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void BM_Convert65PointCube(benchmark::State& state) {
  static const CubeFile cube;
  const HdrCurveSettings pq{1, 500.0, 1000.0, 1.2, 1};
  mirrowax::Rows points(69, std::vector<double>{0.5, 0.5, 0.5});
  mirrowax::Rows new_1d, new_3d, results;
  std::string message;
  for (auto _ : state) {
    const int code = Gen_NewL1DL3D_Cube("", cube.path(), {}, {}, points, pq, 0, new_1d, new_3d,
                                        results, message);
    if (code != 0) state.SkipWithError(message.c_str());
    benchmark::DoNotOptimize(new_3d.data());
  }
}
BENCHMARK(BM_Convert65PointCube)->Unit(benchmark::kMillisecond);

}  // namespace
