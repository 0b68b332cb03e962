#pragma once
// Opening files for reading the same way everywhere in the library.
#include <fstream>
#include <string>

namespace mirrowax {

// Opens `path` for binary reading. False when it cannot be opened or names a directory
// (which the system would let us open but not read).
bool open_for_reading(const std::string& path, std::ifstream& in);

// Reads the next line of `in` into `line` without its line feed, and without a carriage
// return directly before that line feed. False at the end of the input.
bool read_line(std::ifstream& in, std::string& line);

}  // namespace mirrowax
