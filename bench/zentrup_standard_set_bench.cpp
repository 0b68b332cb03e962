// The standard set of four LUTs (code 0) through the driver, as the front end runs it:
// "zentrup 2 F 1 0" as a process, on a working folder with the targets of mode 1 and the test
// colours of simulated unit 1 measured by vpanel. What is timed is the whole process: reading
// the files, four generator calls, writing the LUTs, images and copies.
#include <benchmark/benchmark.h>

#include <string>

#include "testsupport/run_process.h"
#include "testsupport/temp_dir.h"

namespace {

const std::string kBin = PVS_BIN_DIR;

// TargetInfomation.txt of code 0: sRGB primaries, D65, 120 cd/m2, gamma 2.2.
const char* const kTargetInfo =
    "0.64\n0.33\n0.30\n0.60\n0.15\n0.06\n0.3127\n0.3290\n120\n1000\n2.2\n1.2\n0\n0\n";

class WorkFolder {
 public:
  WorkFolder() {
    dir_.write("TargetInfomation.txt", kTargetInfo);
    ok_ = testsupport::run_process(kBin + "/zentrup", {"1", dir_.path()}).out.find(
              "\nResultCode\n0\n") != std::string::npos &&
          testsupport::run_process(kBin + "/vpanel", {"measure", "--folder", dir_.path(), "--kind",
                                                      "adjust", "--unit", "1"})
                  .exit_status == 0;
  }
  bool ok() const { return ok_; }
  const std::string& path() const { return dir_.path(); }

 private:
  testsupport::TempDir dir_;
  bool ok_ = false;
};

void BM_StandardSetThroughZentrup(benchmark::State& state) {
  static const WorkFolder folder;
  if (!folder.ok()) {
    state.SkipWithError("the working folder could not be prepared");
    return;
  }
  for (auto _ : state) {
    const testsupport::ProcessResult r =
        testsupport::run_process(kBin + "/zentrup", {"2", folder.path(), "1", "0"});
    if (r.out.find("\nResultCode\n0\n") == std::string::npos) {
      state.SkipWithError("zentrup 2 failed");
      break;
    }
  }
}
BENCHMARK(BM_StandardSetThroughZentrup)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
