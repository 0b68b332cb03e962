#pragma once
// The display's LUT images.
//
// 3D-LUT image, 29479 bytes: three planes (red, green, blue output codes) of 4913 16-bit
// little-endian values each, in plane order p = 289*b + 17*g + r (red input fastest, the
// transpose of the 17-grid order), then one check byte: the complement of the sum of all
// bytes before it, modulo 256.
//
// 1D-LUT image, 6144 bytes: 1024 red codes, then 1024 green, then 1024 blue, 16-bit
// little-endian, no header and no check byte.
#include <cstddef>
#include <cstdint>

#include "lutcore/grid17.h"

namespace lutcore {

inline constexpr size_t kPlaneBytes = 2 * kNodes;         // 9826
inline constexpr size_t kImageDataBytes = 3 * kPlaneBytes;  // 29478
inline constexpr size_t kImageBytes = kImageDataBytes + 1;  // 29479
inline constexpr int kLut1DEntries = 1024;
inline constexpr size_t k1DImageBytes = 3 * 2 * kLut1DEntries;  // 6144

// Position in an image plane of the 17-grid node with LUT index `node`.
constexpr int plane_position(int node) {
  const Levels l = node_levels(node);
  return (l.b * kLevels + l.g) * kLevels + l.r;
}

// Check byte of an image: complement of the sum of bytes 0..29477, modulo 256.
uint8_t image_check_byte(const uint8_t* image);

// Packs a 17-grid LUT (4913 x 3, LUT order) into a 29479-byte image. Every value is
// limited to 0..4095 (not-a-number counts as 0) and truncated to an integer.
void pack_lut_image(const uint16_t (*lut)[3], uint8_t* image);
void pack_lut_image(const double (*lut)[3], uint8_t* image);

// Unpacks the three planes of an image into a 17-grid LUT, values as stored (no limit).
// The check byte is not read.
void unpack_lut_image(const uint8_t* image, uint16_t (*lut)[3]);

// Writes a 1024-entry 1D LUT as its 6144-byte image.
void pack_1d_image(const uint16_t (*lut1d)[3], uint8_t* image);

}  // namespace lutcore
