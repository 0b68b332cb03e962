// Feeds arbitrary bytes, written to a temporary file, to the cube reader, the analysis and,
// when the analysis accepts the file, the conversion.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cube_analysis.h"
#include "cube_reader.h"
#include "mirrowax/mirrowax.h"

namespace {

// One temporary file per process, removed at exit.
class ScratchFile {
 public:
  ScratchFile() {
    char pattern[] = "/tmp/mirrowax-fuzz-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) std::abort();
    close(fd);
    path_ = pattern;
  }
  ~ScratchFile() { std::remove(path_.c_str()); }

  const std::string& write(const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path_;
  }

 private:
  std::string path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ScratchFile scratch;
  const std::string& path = scratch.write(data, size);
  std::string message;

  mirrowax::CubeInfo info;
  mirrowax::Flags flags;
  mirrowax::Rows rows;
  mirrowax::Read_CubeFile(path, info, 1, flags, rows, message);

  if (Analyze_CubeFile(path, flags, message) != 0) return 0;
  mirrowax::CubeInfo analysed;
  mirrowax::Rows table_1d;
  mirrowax::Rows table_3d;
  if (mirrowax::AnalyzeGet_CubeFile(path, analysed, table_1d, table_3d, message) != 0) return 0;
  if (table_1d.empty() && table_3d.empty()) return 0;

  // The file as both sources, with a PQ curve and knee smoothing, then the grey-axis variant.
  const HdrCurveSettings settings{1, 500.0, 1000.0, 1.2, 1};
  mirrowax::Rows new_1d;
  mirrowax::Rows new_3d;
  mirrowax::Rows results;
  const mirrowax::Rows points{{0.5, 0.25, 1.0}};
  const std::string path_1d = table_1d.empty() ? std::string() : path;
  const std::string path_3d = table_3d.empty() ? std::string() : path;
  for (int mode : {0, 1}) {
    if (Gen_NewL1DL3D_Cube(path_1d, path_3d, {}, {}, points, settings, mode, new_1d, new_3d,
                           results, message) != 0) {
      std::abort();  // the analysis accepted this file: the conversion must too
    }
  }
  return 0;
}
