// The calculation chain's outputs, fixed to the byte: every file and every console log of a
// few whole runs of the real programs (zentrup on the build's data folder, vpanel measuring
// unit 1, calibrate with its defaults), compared by SHA-256 with the digests recorded in
// calculation_digests.txt. A change of the code's inside must leave them all as they are.
//
// When a change of the results is meant, the failure message lists the digests of this build
// in the fixture's form; they replace the file's lines after the change has been judged.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "testsupport/digest_listing.h"
#include "testsupport/run_process.h"
#include "testsupport/sha256.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::TempDir;

const std::string kBin = PVS_BIN_DIR;
const std::string kFixture = PVS_SOURCE_DIR "/vornade/tests/calculation_digests.txt";

// TargetInfomation.txt: primaries x, y of red, green, blue, white x, y, luminance, clip
// luminance, gamma, HLG gamma, HDR curve, colour-space code.
std::string target_info(const std::string& primaries, const std::string& white, int luminance,
                        int hdr_curve, int space_code) {
  return primaries + white + std::to_string(luminance) + "\n1000\n2.2\n1.2\n" +
         std::to_string(hdr_curve) + "\n" + std::to_string(space_code) + "\n";
}
const std::string kSrgbPrimaries = "0.64\n0.33\n0.30\n0.60\n0.15\n0.06\n";
const std::string kBt2020Primaries = "0.708\n0.292\n0.170\n0.797\n0.131\n0.046\n";
const std::string kD65 = "0.3127\n0.3290\n";
const std::string kBluishWhite = "0.2848\n0.2932\n";  // about 9300 K: the white search moves

// A 33-point 3D cube file with a colour transform, red fastest.
std::string cube_text() {
  std::string text = "TITLE \"grade\"\nLUT_3D_SIZE 33\n";
  char line[96];
  for (int b = 0; b < 33; ++b) {
    for (int g = 0; g < 33; ++g) {
      for (int r = 0; r < 33; ++r) {
        const double x = r / 32.0, y = g / 32.0, z = b / 32.0;
        std::snprintf(line, sizeof line, "%.6f %.6f %.6f\n", std::pow(0.8 * x + 0.2 * y, 1.1),
                      0.1 * x + 0.8 * y + 0.1 * z, std::sqrt(0.9 * z + 0.1 * x));
        text += line;
      }
    }
  }
  return text;
}

using Digests = testsupport::DigestListing;

// Runs a program of the build; a failure to start or a non-zero exit status fails the test.
testsupport::ProcessResult run(const std::string& program, const std::vector<std::string>& args) {
  testsupport::ProcessResult r = testsupport::run_process(kBin + "/" + program, args);
  EXPECT_EQ(r.exit_status, 0) << program << " " << args.front() << "\n" << r.err;
  return r;
}

// A driver step that must succeed: its console log is recorded, then every file.
std::string zentrup(Digests& digests, const std::string& label, const TempDir& folder,
                    const std::vector<std::string>& mode_and_args) {
  std::vector<std::string> args{mode_and_args.front(), folder.path()};
  args.insert(args.end(), mode_and_args.begin() + 1, mode_and_args.end());
  const testsupport::ProcessResult r = run("zentrup", args);
  const std::string tail = "\nResultCode\n0\n";
  EXPECT_TRUE(r.out.size() >= tail.size() &&
              r.out.compare(r.out.size() - tail.size(), tail.size(), tail) == 0)
      << label << ": " << r.out.substr(r.out.size() > 200 ? r.out.size() - 200 : 0);
  digests.add(label, "stdout", r.out, folder.path());
  digests.add_folder(label, folder.path());
  return r.out;
}

void measure(const TempDir& folder, const std::vector<std::string>& options = {}) {
  std::vector<std::string> args{"measure", "--folder", folder.path(), "--kind", "adjust",
                                "--unit", "1"};
  args.insert(args.end(), options.begin(), options.end());
  run("vpanel", args);
}

void copy_file(const TempDir& from, const std::string& name, const TempDir& to,
               const std::string& as) {
  to.write(as, testsupport::read_file(from.file(name)));
}

// Digests of the driver runs of this build.
std::string driver_runs() {
  Digests d;
  // The standard set of four LUTs, then a retry from the re-measurement through them.
  TempDir standard;
  standard.write("TargetInfomation.txt", target_info(kSrgbPrimaries, kD65, 120, 0, 0));
  zentrup(d, "standard-targets", standard, {"1"});
  measure(standard);
  zentrup(d, "standard-initial", standard, {"2", "1", "0"});
  measure(standard, {"--lut", standard.file("3DLUT04.csv")});
  zentrup(d, "standard-retry", standard, {"2", "1", "1"});

  // Ref-Cal: the reference images turned into the display's LUT and option images.
  TempDir reference;
  reference.write("TargetInfomation.txt", target_info(kSrgbPrimaries, kD65, 120, 2, 18));
  copy_file(standard, "3DLUT01.bin", reference, "Rec2020.bin");
  copy_file(standard, "3DLUT04.bin", reference, "sRGB.bin");
  zentrup(d, "ref-cal", reference, {"6"});

  // One LUT toward custom BT.2020 primaries with a bluish white (the white search gives
  // gains that differ, so the colour temperature change runs), HLG options, and the sRGB and
  // derived LUTs of code 21.
  TempDir single;
  single.write("TargetInfomation.txt", target_info(kBt2020Primaries, kBluishWhite, 300, 2, 21));
  zentrup(d, "single-targets", single, {"1"});
  measure(single);
  const std::string log = zentrup(d, "single-initial", single, {"2", "1", "0"});
  EXPECT_NE(log.find("\n色温度変更 : After_色温度変換後のBase3D_XYZ\n"), std::string::npos);

  // A 33-point 3D cube with a colour transform and a 1D cube, under the PQ curve, converted
  // into the display's LUTs from the single LUT's folder.
  single.write("TargetInfomation.txt", target_info(kBt2020Primaries, kD65, 300, 1, 20));
  single.write("grade.cube", cube_text());
  single.write("shaper.cube", "LUT_1D_SIZE 5\n0 0 0\n0.2 0.26 0.24\n0.5 0.5 0.5\n0.8 0.74 0.76\n1 1 1\n");
  zentrup(d, "cube-convert", single, {"5", single.file("shaper.cube"), single.file("grade.cube")});
  return d.text();
}

// The fixture's lines of the calibration run, or of the driver runs.
std::string recorded(bool calibration_run) {
  return testsupport::fixture_lines(kFixture, "calibrate ", calibration_run);
}

TEST(CalculationDigests, Sha256OfKnownTexts) {
  EXPECT_EQ(testsupport::sha256_hex(""),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(testsupport::sha256_hex("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(testsupport::sha256_hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(testsupport::sha256_hex(std::string(1000, 'a')),
            "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}

TEST(CalculationDigests, DriverRunsKeepEveryFileAndLog) {
  const std::string diff = testsupport::digest_differences(driver_runs(), recorded(false));
  EXPECT_TRUE(diff.empty()) << diff;
}

// The run's console without the live readings, which it shows as time passes (at most one line
// a second off a terminal), so that how many there are depends on the machine's speed.
std::string without_live_readings(const std::string& console) {
  std::string kept;
  size_t from = 0;
  while (from < console.size()) {
    size_t end = console.find('\n', from);
    end = end == std::string::npos ? console.size() : end + 1;
    const std::string line = console.substr(from, end - from);
    const size_t reading = line.find("] reading ");
    const bool live = line.rfind('[', 0) == 0 && reading != std::string::npos &&
                      std::isdigit(static_cast<unsigned char>(line[reading + 10]));
    if (!live) kept += line;
    from = end;
  }
  return kept;
}

TEST(CalculationDigests, CalibrationRunKeepsEveryFileAndLog) {
  TempDir folder;
  // The direct road (vpanel on files): the device road's transfers and readings are not part
  // of the calculation chain.
  const testsupport::ProcessResult r = run("calibrate", {"--display", "vpanel", "--folder", folder.path()});
  Digests d;
  ASSERT_TRUE(testsupport::stand_in_calibrate_run_stamp(d, r.out)) << r.out;
  d.add("calibrate", "stdout", without_live_readings(r.out), folder.path());
  d.add_folder("calibrate", folder.path());
  const std::string diff = testsupport::digest_differences(d.text(), recorded(true));
  EXPECT_TRUE(diff.empty()) << diff;
}

}  // namespace
