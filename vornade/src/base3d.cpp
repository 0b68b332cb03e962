/*
 * Blends the eight nodes around a colour and keeps the last table read behind a mutex. Readers and
 * writers exchange whole copies, so no lookup holds the lock.
 */
#include "base3d.h"

#include <algorithm>
#include <cstring>

namespace vornade {
namespace {

struct Cell {
  int level;
  double fraction;
};

Cell code_cell(int code) {
  // The limit keeps the level at 15 or below, so level + 1 stays inside the 17 nodes.
  code = std::clamp(code, -1, lutcore::kMaxCode);
  const int level = code / 256;  // truncates toward zero, so -1 stays in level 0
  const int rest = code % 256;
  // The last cell is only 255 codes wide: 4095 gives level 15 and 255 / 255 = 1, which is node 16
  // exactly. Code -1 gives the fraction -1/256.
  return {level, level < 15 ? rest / 256.0 : rest / 255.0};
}

}  // namespace

Xyz LookupBase3D(const Base3DTable& table, int code_r, int code_g, int code_b) {
  const Cell cr = code_cell(code_r), cg = code_cell(code_g), cb = code_cell(code_b);
  Xyz xyz{0.0, 0.0, 0.0};
  for (int dr = 0; dr < 2; ++dr) {
    const double wr = dr ? cr.fraction : 1.0 - cr.fraction;
    for (int dg = 0; dg < 2; ++dg) {
      const double wg = dg ? cg.fraction : 1.0 - cg.fraction;
      for (int db = 0; db < 2; ++db) {
        const double wb = db ? cb.fraction : 1.0 - cb.fraction;
        // The eight weights sum to 1, even with a negative fraction.
        const double* node =
            table.node[lutcore::node_index(cr.level + dr, cg.level + dg, cb.level + db)];
        for (int c = 0; c < 3; ++c) xyz[c] += wr * wg * wb * node[c];
      }
    }
  }
  return xyz;
}

void LastBase3D::copy_to(Base3DTable& table) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  std::memcpy(&table, &table_, sizeof table);
}

void LastBase3D::replace(const Base3DTable& table) {
  const std::lock_guard<std::mutex> lock(mutex_);
  std::memcpy(&table_, &table, sizeof table);
}

LastBase3D& process_last_base3d() {
  // Initialised once even if several threads arrive together.
  static LastBase3D last;
  return last;
}

}  // namespace vornade
