/*
 * Packs LUTs into byte images and reads the 3D form back. Every value takes two bytes, low byte
 * first, in one run per channel. In the 3D image plane_position turns the node index into the
 * order used within a plane, and a check byte follows the planes; unpacking does not look at it.
 */
#include "lutcore/lut_image.h"

#include <cmath>

namespace lutcore {
namespace {

void put_u16(uint8_t* at, unsigned value) {
  at[0] = static_cast<uint8_t>(value & 0xFF);
  at[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

unsigned get_u16(const uint8_t* at) { return static_cast<unsigned>(at[1]) * 256u + at[0]; }

unsigned limited_code(double value) {
  if (!(value > 0.0)) return 0;  // also catches not-a-number
  if (value >= kMaxCode) return kMaxCode;
  // The range checks above must come first, since converting an out-of-range double to unsigned is
  // undefined. The fraction is dropped: 100.99 gives 100.
  return static_cast<unsigned>(value);
}

template <typename T>
void pack(const T (*lut)[3], uint8_t* image) {
  for (int node = 0; node < kNodes; ++node) {
    const size_t offset = 2 * static_cast<size_t>(plane_position(node));
    for (int c = 0; c < 3; ++c) {
      put_u16(image + c * kPlaneBytes + offset, limited_code(static_cast<double>(lut[node][c])));
    }
  }
  // Must follow the loops, because it sums the plane bytes they have just written.
  image[kImageDataBytes] = image_check_byte(image);
}

}  // namespace

uint8_t image_check_byte(const uint8_t* image) {
  unsigned sum = 0;
  for (size_t i = 0; i < kImageDataBytes; ++i) sum += image[i];
  // A byte sum of 270 has low byte 14, so the check byte is 241.
  return static_cast<uint8_t>(~sum & 0xFF);
}

void pack_lut_image(const uint16_t (*lut)[3], uint8_t* image) { pack(lut, image); }
void pack_lut_image(const double (*lut)[3], uint8_t* image) { pack(lut, image); }

void unpack_lut_image(const uint8_t* image, uint16_t (*lut)[3]) {
  for (int node = 0; node < kNodes; ++node) {
    const size_t offset = 2 * static_cast<size_t>(plane_position(node));
    for (int c = 0; c < 3; ++c) {
      lut[node][c] = static_cast<uint16_t>(get_u16(image + c * kPlaneBytes + offset));
    }
  }
}

void pack_1d_image(const uint16_t (*lut1d)[3], uint8_t* image) {
  for (int c = 0; c < 3; ++c) {
    for (int j = 0; j < kLut1DEntries; ++j) {
      put_u16(image + 2 * (static_cast<size_t>(c) * kLut1DEntries + j), lut1d[j][c]);
    }
  }
}

}  // namespace lutcore
