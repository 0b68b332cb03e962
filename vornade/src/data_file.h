#pragma once
// Reading the data files that the settings file names: plain text, one row per line, fields
// separated by commas (a field is everything between two commas, so empty fields exist), read
// as the chain reads every such file (lutcore/number_rows.h). Loading a file (can it be opened?)
// and parsing its rows are separate steps, so that a caller can open every file it needs before
// it reads any.
#include <functional>
#include <string>

namespace vornade {

enum class DataFileStatus { kOk, kCannotOpen, kMalformed };

enum class FieldKind {
  kReal,     // single precision, like stof: leading blanks, a number, anything after it ignored
  kInteger,  // decimal integer, like strtol base 10
};

// The first `max_rows` lines of a regular file, line feeds kept. False when the path is empty
// or names no regular file that can be read (read through the platform layer, so a folder, a
// fifo or a device in its place is refused without waiting).
bool load_data_text(const std::string& path, int max_rows, std::string& text);

// Parses loaded text: each row must start with `fields` numbers of `kind`, further fields are
// ignored. Blank lines at the end are ignored; any other line without the numbers (an empty
// field, text, a value out of range or not finite) makes the file malformed.
// `store(row, values)` is called for every row only once all of them parsed, so a malformed
// file changes nothing.
DataFileStatus parse_data_text(const std::string& text, int fields, FieldKind kind,
                               const std::function<void(int row, const double* values)>& store,
                               int* rows_read = nullptr);

// Both steps for one file.
DataFileStatus read_data_rows(const std::string& path, int max_rows, int fields, FieldKind kind,
                              const std::function<void(int row, const double* values)>& store,
                              int* rows_read = nullptr);

}  // namespace vornade
