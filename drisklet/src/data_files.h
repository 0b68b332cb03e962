#pragma once
// The files of a binary transfer: the input of a set, the output of a get.
#include <cstddef>
#include <cstdint>
#include <string>

namespace drisklet {

// Reads at most `size` bytes from the start of the regular file `path` into `buffer`. False when
// it cannot be opened (missing, not readable, or no regular file: a fifo or device in its
// place); else `*read` holds the bytes read (fewer when the file is shorter).
bool read_set_input(const std::string& path, uint8_t* buffer, size_t size, size_t* read);

// Creates or replaces `path` with `count` bytes. The file is written beside it and renamed into
// place when complete, so a failure (no folder, no permission, no space) leaves what `path`
// held. False on failure.
bool write_get_output(const std::string& path, const uint8_t* bytes, size_t count);

}  // namespace drisklet
