#pragma once
// The text and binary files of a run's working folder, as the driver reads and writes them.
//
// Reading: lines of at most 255 characters, ending in LF or CR LF; fields split at commas
// like strtok (consecutive commas count as one; the line feed belongs to the last field, so a
// line ending in a comma has a blank last field); numbers converted like atof / atoi (leading
// blanks, the number, anything after it ignored), a blank field (empty or only blanks, such
// as an empty line of "TargetInfomation.txt") as 0. A file with fewer lines than asked for, a
// longer line among them (cut, it would shift every later row), a line with fewer fields, or
// a field that is neither blank nor starts with a finite number is refused: the read fails as
// if the file could not be opened, and the caller's array is left as it was. Lines after
// those asked for are not read.
//
// Writing: reals "%f", integers "%d", lines ending in a line feed. A file is written beside
// its final name and renamed into place once complete, so a failed write never leaves a
// truncated file under the real name.
#include <cstddef>
#include <cstdint>
#include <string>

struct CM_Params;

namespace zentrup {

enum class ReadStatus { kOk, kCannotOpen, kMalformed };
enum class WriteStatus { kOk, kCannotCreate, kWriteFailed };

// "TargetInfomation.txt": fourteen lines into the record's target fields.
ReadStatus read_target_info(const std::string& path, CM_Params* params);

// `lines` lines of three reals (X, Y, Z) or three integers (R, G, B; the low 16 bits of atoi).
ReadStatus read_real_table(const std::string& path, int lines, double (*rows)[3]);
ReadStatus read_int_table(const std::string& path, int lines, uint16_t (*rows)[3]);

WriteStatus write_real_table(const std::string& path, int lines, const double (*rows)[3]);
WriteStatus write_int_table(const std::string& path, int lines, const uint16_t (*rows)[3]);
// Judge result: 69 lines "n,dE" with n = 1..69.
WriteStatus write_judge_result(const std::string& path, const double* delta_e);

// Raw bytes. A file to read must hold exactly `size` bytes: a shorter or longer one is refused
// (kMalformed) and leaves the buffer as it was.
ReadStatus read_binary(const std::string& path, uint8_t* buffer, size_t size);
WriteStatus write_binary(const std::string& path, const uint8_t* data, size_t size);

// The two conversions of the target parameters.
uint16_t chromaticity_to_12bit(double value);  // C1 before the 1..4095 limit
uint16_t times_100(double value);              // C2

// atoi and atof with defined results for every input: leading blanks, an optional sign, the
// number; no number gives 0; integers beyond the int range are limited to it.
int parse_int(const char* text);
double parse_real(const char* text);

}  // namespace zentrup
