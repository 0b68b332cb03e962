#include "sim/serial/lut_memory.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "lutcore/lut_image.h"
#include "sim/lut_files.h"
#include "sim/panel_luts.h"

namespace sim::serial {
namespace {

std::string pack_identity(LutKind kind) {
  const std::vector<LutEntry> entries = kind == LutKind::k3D ? identity_lut3d() : identity_lut1d();
  auto lut = std::make_unique<uint16_t[][3]>(entries.size());
  for (size_t k = 0; k < entries.size(); ++k) {
    for (int c = 0; c < 3; ++c) lut[k][c] = entries[k][c];
  }
  std::string image(lut_image_size(kind), '\0');
  auto* bytes = reinterpret_cast<uint8_t*>(image.data());
  if (kind == LutKind::k3D) {
    lutcore::pack_lut_image(lut.get(), bytes);
  } else {
    lutcore::pack_1d_image(lut.get(), bytes);
  }
  return image;
}

const std::string& identity_image(LutKind kind) {
  static const std::string identity3d = pack_identity(LutKind::k3D);
  static const std::string identity1d = pack_identity(LutKind::k1D);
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
  const auto& held = memories(display, kind);
  const auto found = held.find(memory);
  return found == held.end() ? identity_image(kind) : found->second;
}

void store_lut_memory(Display& display, LutKind kind, int memory, std::string image) {
  auto& held = kind == LutKind::k3D ? display.lut3d_images : display.lut1d_images;
  held[memory] = std::move(image);
}

bool acceptable_lut_image(LutKind kind, std::string_view image, std::string* why) {
  std::vector<LutEntry> lut;
  return kind == LutKind::k3D ? parse_lut3d_image(image, &lut, why)
                              : parse_lut1d_image(image, &lut, why);
}

}  // namespace sim::serial
