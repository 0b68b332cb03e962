#pragma once
// The display's LUT memories, as its binary protocol reaches them. The display keeps
// kLutMemories memories of each kind, numbered from 0 (the selector of a transfer); memory 0 is
// the one it applies, so what it shows goes through the 1D and 3D LUTs of memory 0. A memory
// never written holds the identity LUT.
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

size_t lut_image_size(LutKind kind);

// The image `memory` (0 .. kLutMemories - 1) of `display` holds.
const std::string& lut_memory(const Display& display, LutKind kind, int memory);
void store_lut_memory(Display& display, LutKind kind, int memory, std::string image);

// True when the display takes `image` into a memory: the image's size, codes 0..4095 and, for a
// 3D image, the right check byte. Otherwise `*why` says what is wrong.
bool acceptable_lut_image(LutKind kind, std::string_view image, std::string* why);

}  // namespace sim::serial
