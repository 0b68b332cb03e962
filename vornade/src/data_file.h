#pragma once
// Reading the data files that the settings file names: plain text, one row per line, fields
// separated by commas (a field is everything between two commas, so empty fields exist).
#include <functional>
#include <string>

namespace vornade {

enum class DataFileStatus { kOk, kCannotOpen, kMalformed };

enum class FieldKind {
  kReal,     // single precision, like stof: leading blanks, a number, anything after it ignored
  kInteger,  // decimal integer, like strtol base 10
};

// Reads at most `max_rows` rows of `path`; each row must start with `fields` numbers of
// `kind`, further fields are ignored. Blank lines at the end of the file are ignored; any
// other line without the numbers (an empty field, text, a value out of range or not finite)
// makes the file malformed. `store(row, values)` is called for every row only once the
// whole file has been read without fault, so a malformed file changes nothing.
DataFileStatus read_data_rows(const std::string& path, int max_rows, int fields, FieldKind kind,
                              const std::function<void(int row, const double* values)>& store,
                              int* rows_read = nullptr);

}  // namespace vornade
