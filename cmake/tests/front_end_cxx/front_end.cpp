// A front end written in C++, built against the installed package with find_package: packs a
// LUT into the display's image and back (the LUT image converter), splits a Windows path (the
// cube library), reads the data folder's sRGB generator parameters (the generator) and hands
// the calibration API a null record. Exit status 0, or 1 with what differed on standard error.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "ambrex/ambrex.h"
#include "mirrowax/mirrowax.h"
#include "quadrell/quadrell.h"
#include "vornade/vornade.h"

namespace {

int failures = 0;

void expect(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "front_end: %s\n", what);
    ++failures;
  }
}

void lut_image_round_trip() {
  static uint16_t lut[4913][3], back[4913][3];
  static uint8_t image[29479];
  for (int i = 0; i < 4913; ++i) {
    for (int c = 0; c < 3; ++c) lut[i][c] = static_cast<uint16_t>((3 * i + c) * 7 % 4096);
  }
  expect(Ambrex(lut, image) == 0, "Ambrex failed");
  unsigned sum = 0;
  for (uint8_t byte : image) sum += byte;
  expect(sum % 256 == 255, "the image's check byte is not the complement of its byte sum");
  expect(Calib_ConvBin2Csv(image, back) == 0, "Calib_ConvBin2Csv failed");
  expect(std::memcmp(lut, back, sizeof lut) == 0, "the unpacked LUT differs from the packed one");
}

void path_split() {
  std::string dir, name, ext;
  get_path_and_file("C:\\cubes\\film.cube", dir, name, ext);
  expect(dir == "C:\\cubes\\" && name == "film" && ext == ".cube", "get_path_and_file");
}

void generator_parameters() {
  struct_param param{};
  param.thDEF = -1;
  read_para_file(struct_ID_grp{0.0, 1}, DATA_DIR "Param_sRGB.txt", &param);
  expect(param.thDEF >= 0, "read_para_file read no threshold from the data folder");
}

}  // namespace

int main() {
  lut_image_round_trip();
  path_split();
  generator_parameters();
  expect(CM_GenTarget(nullptr) == -119, "CM_GenTarget of a null record is not -119");
  return failures == 0 ? 0 : 1;
}
