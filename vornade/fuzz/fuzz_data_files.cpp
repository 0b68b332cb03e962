// Feeds arbitrary bytes to the settings file and every data-file reader of the library.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data_folder.h"
#include "settings_readers.h"

namespace {

// A data folder whose settings file names the fuzzed file on every line.
struct FuzzFolder {
  FuzzFolder() {
    char name[] = "/tmp/fuzz-dat-XXXXXX";
    if (::mkdtemp(name) != nullptr) folder = std::string(name) + "/";
    FILE* f = std::fopen((folder + "calib.ini").c_str(), "w");
    if (f != nullptr) {
      for (int i = 0; i < 32; ++i) std::fprintf(f, "data.csv\n");
      std::fclose(f);
    }
  }
  std::string folder;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzFolder dir;
  const std::string path = dir.folder + "data.csv";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  vornade::DataFolder folder(dir.folder.c_str());
  static double targets[4913][3];
  static double evals[69][3];
  static uint16_t lut[4913][3];
  double tolerances[69];
  vornade::ReadStdTargets(folder, lutcore::Log::silent(), 1, targets, evals);
  vornade::ReadJudgeRef(folder, 20, evals, tolerances);
  vornade::ReadJudgeRef(folder, 2, evals, tolerances);
  vornade::ReadBase3D(folder, path);
  vornade::ReadDiffTable(path, lut);
  vornade::FileNames names;
  vornade::ReadFileNames(folder, 0, &names);
  return 0;
}
