/*
 * Copies colour tables between the library's rows and one contiguous block, keeping entry order;
 * values past a row's third are dropped.
 */
#include "rgb_table.h"

namespace mirrowax {

Rows rows_of(const RgbTable& table) {
  Rows rows;
  rows.reserve(table.size());
  for (const Rgb& v : table) rows.push_back({v[0], v[1], v[2]});
  return rows;
}

RgbTable table_of(const Rows& rows) {
  RgbTable table;
  table.reserve(rows.size());
  for (const auto& row : rows) table.push_back({row[0], row[1], row[2]});
  return table;
}

}  // namespace mirrowax
