#include "rgb_table.h"

namespace mirrowax {

Rows rows_of(const RgbTable& table) {
  Rows rows;
  rows.reserve(table.size());
  for (const Rgb& v : table) rows.push_back({v[0], v[1], v[2]});
  return rows;
}

}  // namespace mirrowax
