// Runs the driver's modes on a working folder one of whose files is the fuzzer's input, and
// checks more than that nothing crashes: whenever a mode succeeds, every file it promises
// exists whole and reads back with the driver's own readers (promised_files.h). A broken
// promise aborts, which the fuzzer reports with the input.
//
// Input: byte 0 picks the mode (1 to 6), byte 1 its arguments, byte 2 the file of the folder
// that the rest of the input replaces (or none); the other files are a consistent run: custom
// sRGB targets, the colours unit 1 of the virtual panel shows, identity LUTs and images,
// identity cube files.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "lutcore/lut_image.h"
#include "modes.h"
#include "promised_files.h"
#include "formats/lut_files.h"
#include "formats/target_table.h"
#include "sim/measurement.h"
#include "sim/panel_luts.h"
#include "sim/panel_model.h"
#include "testsupport/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const char* const kFuzzedFiles[] = {
    "TargetInfomation.txt", "MeasureAdjustColor.csv", "MeasureAdjustColor_initial.csv",
    "Target3D.txt",         "3DLUT01.csv",            "MeasureJudgeColor.csv",
    "TargetEva.txt",        "Rec2020.bin",            "sRGB.bin",
    "one.cube",             "three.cube",
};
constexpr size_t kFuzzedFileCount = sizeof kFuzzedFiles / sizeof kFuzzedFiles[0];

const char kTargetInfo[] =
    "0.64\n0.33\n0.30\n0.60\n0.15\n0.06\n0.3127\n0.3290\n120\n1000\n2.2\n1.2\n0\n20\n";

// The colours unit 1 of the virtual panel shows for `patches`, through no LUT.
std::string measured(const std::vector<sim::CodeTriple>& patches) {
  const sim::VirtualPanel panel{sim::unit_panel(1), {}};
  sim::MeasurementNoise quiet;
  return formats::format_xyz_lines(sim::measure_patches(panel, patches, quiet));
}

// The folder every input starts from, made once: the files above and the two target tables
// of mode 1.
class Template {
 public:
  Template() {
    write("TargetInfomation.txt", kTargetInfo);
    write("MeasureAdjustColor.csv", measured(sim::adjust_patches()));
    write("MeasureAdjustColor_initial.csv", measured(sim::adjust_patches()));
    write("MeasureJudgeColor.csv", measured(sim::judge_patches()));
    const std::vector<sim::LutEntry> lut = sim::identity_lut3d();
    for (const char* name : {"3DLUT01.csv", "3DLUT02.csv", "3DLUT03.csv", "3DLUT04.csv"}) {
      write(name, formats::format_code_lines(lut));
    }
    std::vector<uint16_t> codes;
    for (const sim::LutEntry& entry : lut) codes.insert(codes.end(), entry.begin(), entry.end());
    std::string image(lutcore::kImageBytes, '\0');
    lutcore::pack_lut_image(reinterpret_cast<const uint16_t(*)[3]>(codes.data()),
                            reinterpret_cast<uint8_t*>(image.data()));
    write("Rec2020.bin", image);
    write("sRGB.bin", image);
    write("one.cube", "LUT_1D_SIZE 2\n0 0 0\n1 1 1\n");
    write("three.cube", "LUT_3D_SIZE 2\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n");
    zentrup::ModeArgs args;
    args.folder = dir_.path();
    args.data_folder = ZENTRUP_FUZZ_DATA_DIR;
    if (zentrup::run_mode(1, args) != 0) {
      std::fprintf(stderr, "fuzz_work_files: mode 1 fails on the template folder\n");
      std::abort();
    }
  }
  const std::string& path() const { return dir_.path(); }

 private:
  void write(const std::string& name, const std::string& text) { dir_.write(name, text); }
  testsupport::TempDir dir_;
};

// The library prints its progress to standard output: away with it.
void silence_stdout() {
  const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null_fd >= 0) {
    ::dup2(null_fd, STDOUT_FILENO);
    ::close(null_fd);
  }
}

// The mode's arguments from the selector byte: option switch -1, 0 or 1 and count 0 to 2
// (mode 2), count 1 to 3 (mode 3), which of the two cube files are given (modes 4 and 5).
zentrup::ModeArgs arguments(int mode, uint8_t selector, const testsupport::TempDir& work) {
  zentrup::ModeArgs args;
  args.data_folder = ZENTRUP_FUZZ_DATA_DIR;
  args.folder = work.path();
  const int option_switch = selector % 3 - 1;
  const int count = (selector / 3) % 3;
  const std::string one_d = (selector & 0x40) != 0 ? work.file("one.cube") : "";
  const std::string three_d = (selector & 0x80) != 0 ? work.file("three.cube") : "";
  switch (mode) {
    case 2:
      args.third = std::to_string(option_switch);
      args.fourth = std::to_string(count);
      break;
    case 3:
      args.third = std::to_string(count + 1);
      break;
    case 4:  // position 2 is the 1D cube path
      args.folder = one_d;
      args.third = three_d;
      break;
    case 5:
      args.third = one_d;
      args.fourth = three_d;
      break;
    default:
      break;
  }
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Template folder_template = [] {
    silence_stdout();
    return Template();
  }();
  if (size < 3) return 0;
  const int mode = 1 + data[0] % 6;
  testsupport::TempDir work;
  for (const auto& entry : fs::directory_iterator(folder_template.path())) {
    fs::copy_file(entry.path(), work.file(entry.path().filename()));
  }
  if (data[2] < kFuzzedFileCount) {
    const std::string content(reinterpret_cast<const char*>(data + 3), size - 3);
    work.write(kFuzzedFiles[data[2]], content);
  }

  zentrup::ModeArgs args = arguments(mode, data[1], work);
  const int result = zentrup::run_mode(mode, args);
  args.folder = work.path();  // mode 4 had the 1D cube path there
  const std::string broken = zentrup_fuzz::broken_promise(mode, args, result);
  if (!broken.empty()) {
    std::fprintf(stderr, "mode %d returned %d but %s\n", mode, result, broken.c_str());
    std::abort();
  }
  return 0;
}
