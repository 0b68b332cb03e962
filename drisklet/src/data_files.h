#pragma once
// The files the tool reads and writes: a command file, the input of a set, the output of a get.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace drisklet {

// Bounds of a command file. A raw display command is a few dozen characters and a file of them
// a few hundred lines; the bounds leave ample room and keep a wrong file (a log, an image) from
// flooding the display or the memory.
inline constexpr size_t kMaxCommandLine = 4096;        // characters, the line end not counted
inline constexpr size_t kMaxCommandFile = 1024 * 1024;  // bytes

// The commands of the command file `path`: every line, blank ones included, without its
// trailing white space (a last line without a line end counts). False, and no line, when it
// cannot be opened or is no regular file, holds more than kMaxCommandFile bytes, a line of more
// than kMaxCommandLine characters or a zero byte (a command is a text).
bool read_command_file(const std::string& path, std::vector<std::string>* lines);

// Reads at most `size` bytes from the start of the regular file `path` into `buffer`. False when
// it cannot be opened or read (missing, not readable, or no regular file: a fifo or device in
// its place); else `*read` holds the bytes read (fewer when the file is shorter).
bool read_set_input(const std::string& path, uint8_t* buffer, size_t size, size_t* read);

// Creates or replaces `path` with `count` bytes. The file is written beside it and renamed into
// place when complete, so a failure (no folder, no permission, no space) leaves what `path`
// held. False on failure.
bool write_get_output(const std::string& path, const uint8_t* bytes, size_t count);

}  // namespace drisklet
