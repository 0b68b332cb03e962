#pragma once
// The Base3D table: the display's measured colour (XYZ, cd/m2) at every node of the 17-grid,
// as read from a Base3D file, and the lookup of a colour in it.
#include <array>
#include <mutex>

#include "lutcore/grid17.h"

namespace vornade {

using Xyz = std::array<double, 3>;

struct Base3DTable {
  double node[lutcore::kNodes][3];
};

// Trilinear lookup of a Base3D table at three 12-bit codes. Codes run -1..4095 (level
// i = code / 256; code 4095 reaches level 16 exactly, code -1 extrapolates below level 0);
// codes outside that range are limited to it.
Xyz LookupBase3D(const Base3DTable& table, int code_r, int code_g, int code_b);

// The table the process read last, as the API describes it: zero until a file is read, and
// every call that reads a Base3D file starts from it, so that a short file leaves the entries
// past its end as an earlier call read them. Calls may run at the same time: the table is
// only copied in and out under a lock.
class LastBase3D {
 public:
  void copy_to(Base3DTable& table) const;
  void replace(const Base3DTable& table);

 private:
  mutable std::mutex mutex_;
  Base3DTable table_{};
};

LastBase3D& process_last_base3d();

}  // namespace vornade
