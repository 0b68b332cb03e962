/*
 * Reads text data files in two steps: loading copies a bounded number of lines into a string, and
 * parsing turns that string into rows of numbers for a callback. read_data_rows chains the two, so
 * its status tells a file that could not be loaded from one whose rows did not parse.
 */
#include "data_file.h"

#include <cstdio>
#include <vector>

#include "lutcore/number_rows.h"
#include "platform/file_read.h"

namespace vornade {

bool load_data_text(const std::string& path, int max_rows, std::string& text) {
  text.clear();
  if (path.empty()) return false;
  const platform::InputFile file = platform::open_regular_file(path);
  if (!file) return false;
  int lines = 0;
  // Counting line feeds ends the loop right after the last wanted line, so the rest is never read;
  // a final line without a line feed is still kept.
  for (int c = 0; lines < max_rows && (c = std::getc(file.get())) != EOF;) {
    text.push_back(static_cast<char>(c));
    if (c == '\n') ++lines;
  }
  // getc returns EOF for a read error too, so only ferror separates a complete text from a
  // truncated one.
  return !std::ferror(file.get());
}

DataFileStatus parse_data_text(const std::string& text, int fields, FieldKind kind,
                               const std::function<void(int, const double*)>& store,
                               int* rows_read) {
  if (rows_read != nullptr) *rows_read = 0;
  lutcore::RowRules rules;
  rules.form = lutcore::NumberForm::kLeading;
  rules.precision =
      kind == FieldKind::kReal ? lutcore::Precision::kSingle : lutcore::Precision::kInteger;
  rules.fields = static_cast<size_t>(fields);
  std::vector<std::vector<double>> rows;
  if (!lutcore::parse_number_rows(text, rules, &rows)) return DataFileStatus::kMalformed;
  for (size_t row = 0; row < rows.size(); ++row) store(static_cast<int>(row), rows[row].data());
  if (rows_read != nullptr) *rows_read = static_cast<int>(rows.size());
  return DataFileStatus::kOk;
}

DataFileStatus read_data_rows(const std::string& path, int max_rows, int fields, FieldKind kind,
                              const std::function<void(int, const double*)>& store,
                              int* rows_read) {
  // Cleared here as well, because a failed load returns before parse_data_text could do it.
  if (rows_read != nullptr) *rows_read = 0;
  std::string text;
  if (!load_data_text(path, max_rows, text)) return DataFileStatus::kCannotOpen;
  return parse_data_text(text, fields, kind, store, rows_read);
}

}  // namespace vornade
