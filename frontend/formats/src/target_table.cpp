/*
 * Reads a target table of one X,Y,Z line per grid node, and writes colours as lines of the same
 * form. Reading collects the rows in a local table and converts them afterwards, so the caller's
 * table is cleared only when the whole text has been accepted.
 */
#include "formats/target_table.h"

#include <array>
#include <cstdio>
#include <optional>

#include "lutcore/grid17.h"
#include "platform/number_text.h"
#include "formats/text_table.h"

namespace formats {
namespace {

// A finite decimal number ("%f" writes them; exponents are accepted too).
bool parse_number(std::string_view field, double* value) {
  const std::optional<double> parsed = platform::read_real(field);
  // No range is imposed here, unlike for codes, and a field that does not parse leaves *value
  // alone.
  if (parsed) *value = *parsed;
  return parsed.has_value();
}

}  // namespace

bool parse_target_table(std::string_view bytes, std::vector<lutcore::Xyz>* table, std::string* error) {
  if (text_table::looks_binary(bytes)) {
    *error = "not a target table text (binary data)";
    return false;
  }
  // parse_rows stores fields by index, while Xyz is used by member name, hence the detour through
  // arrays.
  std::vector<std::array<double, 3>> rows;
  if (!text_table::parse_rows(bytes, lutcore::kNodes, "numbers", "expected three numbers X,Y,Z",
                              parse_number, &rows, error)) {
    return false;
  }
  table->clear();
  table->reserve(rows.size());
  for (const auto& row : rows) table->push_back({row[0], row[1], row[2]});
  return true;
}

bool read_target_table_file(const std::string& path, std::vector<lutcore::Xyz>* table, std::string* error) {
  std::string bytes;
  if (!text_table::read_file(path, "a target table", &bytes, error)) return false;
  if (!parse_target_table(bytes, table, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

std::string format_xyz_lines(const std::vector<lutcore::Xyz>& colours) {
  std::string text;
  char line[128];
  for (const lutcore::Xyz& c : colours) {
    // "%f" writes six decimals, so 0.12345678 becomes 0.123457.
    std::snprintf(line, sizeof line, "%f,%f,%f\n", c.X, c.Y, c.Z);
    text += line;
  }
  return text;
}

}  // namespace formats
