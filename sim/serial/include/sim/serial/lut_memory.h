#pragma once
// The display's LUT memories, as its binary protocol reaches them. The display keeps
// kLutMemories memories of each kind, numbered from 0 (the selector of a transfer); memory 0 is
// the one it applies, so what it shows goes through the 1D and 3D LUTs of memory 0. A memory
// never written holds the identity LUT. The white-balance data travels as a 1D-LUT image too,
// into a memory of its own (below).
#include <cstddef>
#include <string>
#include <string_view>

#include "sim/serial/display.h"

namespace sim::serial {

inline constexpr int kLutMemories = 4;
// The memory whose LUTs the display applies.
inline constexpr int kAppliedMemory = 0;

enum class LutKind {
  k3D,  // the 3D-LUT image: 29479 bytes, its check byte last
  k1D,  // the 1D-LUT image: 6144 bytes, no check byte
};

// The display's white-balance data: its table of 1024 codes per channel (the form of a 1D LUT,
// acting after the 3D LUT), kept as a 1D-LUT image in the 1D memory of this number. It acts
// while the white-balance preset (CTMP) is kUserWhiteBalance; every other preset leaves it out.
inline constexpr int kWhiteBalanceMemory = 16;
inline constexpr int kUserWhiteBalance = 99;

// True when a transfer of `kind` may name `selector`: a LUT memory 0 .. kLutMemories - 1, or for
// the 1D kind the white-balance memory.
bool lut_memory_exists(LutKind kind, int selector);


size_t lut_image_size(LutKind kind);

// The image `memory` (one that exists) of `display` holds.
const std::string& lut_memory(const Display& display, LutKind kind, int memory);
void store_lut_memory(Display& display, LutKind kind, int memory, std::string image);

// True when the display takes `image` into a memory: the image's size, codes 0..4095 and, for a
// 3D image, the right check byte. Otherwise `*why` says what is wrong.
bool acceptable_lut_image(LutKind kind, std::string_view image, std::string* why);

}  // namespace sim::serial
