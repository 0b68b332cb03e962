/*
 * Keeps the LUT images of a display by kind and memory number. A memory that was never stored
 * reads as the identity image. store_lut_memory checks neither the number nor the image, so
 * lut_memory_exists and acceptable_lut_image have to be asked first.
 */
#include "sim/serial/lut_memory.h"

#include <vector>

#include "lutcore/lut_image.h"
#include "formats/lut_files.h"
#include "sim/panel_luts.h"

namespace sim::serial {
namespace {

const std::string& identity_image(LutKind kind) {
  // Both images are built on the first call, whichever kind it asks for, and then kept.
  static const std::string identity3d = formats::format_lut3d_image(identity_lut3d());
  static const std::string identity1d = formats::format_lut1d_image(identity_lut1d());
  return kind == LutKind::k3D ? identity3d : identity1d;
}

const std::map<int, std::string>& memories(const Display& display, LutKind kind) {
  return kind == LutKind::k3D ? display.lut3d_images : display.lut1d_images;
}

}  // namespace

bool lut_memory_exists(LutKind kind, int selector) {
  return (selector >= 0 && selector < kLutMemories) || (kind == LutKind::k1D && selector == kWhiteBalanceMemory);
}

size_t lut_image_size(LutKind kind) {
  return kind == LutKind::k3D ? lutcore::kImageBytes : lutcore::k1DImageBytes;
}

const std::string& lut_memory(const Display& display, LutKind kind, int memory) {
  // Has to stay a reference: the result points into this map, and a copy would be gone on return.
  const auto& held = memories(display, kind);
  const auto found = held.find(memory);
  return found == held.end() ? identity_image(kind) : found->second;
}

void store_lut_memory(Display& display, LutKind kind, int memory, std::string image) {
  auto& held = kind == LutKind::k3D ? display.lut3d_images : display.lut1d_images;
  held[memory] = std::move(image);
}

bool acceptable_lut_image(LutKind kind, std::string_view image, std::string* why) {
  // Parsing serves only as the check; the entries are thrown away.
  std::vector<LutEntry> lut;
  return kind == LutKind::k3D ? formats::parse_lut3d_image(image, &lut, why)
                              : formats::parse_lut1d_image(image, &lut, why);
}

}  // namespace sim::serial
