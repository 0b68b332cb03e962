/*
 * Writes and reads a list of patches, three codes to a line with fractions allowed. A list has no
 * fixed length, so reading takes two passes: the first finds the number of the last line that is
 * not blank, and the shared row parser then demands exactly that many rows. This is what turns a
 * blank line in the middle into an error while blank lines at the end are accepted.
 */
#include "formats/patch_list.h"

#include <cstdio>
#include <optional>

#include "formats/text_table.h"
#include "platform/format.h"
#include "platform/number_text.h"

namespace formats {
namespace {

bool parse_code(std::string_view field, double* code) {
  const std::optional<double> parsed = platform::read_real(field);
  // NaN fails both comparisons, so the negated range refuses it.
  if (!parsed || !(*parsed >= 0.0 && *parsed <= 4095.0)) return false;
  *code = *parsed;
  return true;
}

// The lines up to the last one that holds something: the rows the list must have.
size_t rows_given(std::string_view text) {
  size_t rows = 0;
  size_t line = 0;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    ++line;
    if (!text_table::trim(text.substr(pos, end - pos)).empty()) rows = line;
    pos = end + 1;
  }
  return rows;
}

}  // namespace

std::string format_code(double code) { return platform::format("%.17g", code); }

std::string format_patch_lines(const std::vector<lutcore::CodeTriple>& patches) {
  std::string text;
  for (const lutcore::CodeTriple& p : patches) {
    text += format_code(p[0]) + "," + format_code(p[1]) + "," + format_code(p[2]) + "\n";
  }
  return text;
}

bool parse_patch_list(std::string_view text, std::vector<lutcore::CodeTriple>* patches, std::string* error) {
  if (text_table::looks_binary(text)) {
    *error = "not a patch list (binary data)";
    return false;
  }
  const size_t rows = rows_given(text);
  // The limit has to come before parse_rows, which reserves space for the given number of rows at
  // once.
  if (rows == 0 || rows > kMaxPatches) {
    *error = rows == 0 ? "no patches" : "more than " + std::to_string(kMaxPatches) + " lines";
    return false;
  }
  return text_table::parse_rows(text, rows, "codes", "expected three codes 0..4095 as R,G,B", parse_code,
                                patches, error);
}

bool read_patch_list_file(const std::string& path, std::vector<lutcore::CodeTriple>* patches,
                          std::string* error) {
  return text_table::read_and_parse(path, "a patch list", parse_patch_list, patches, error);
}

}  // namespace formats
