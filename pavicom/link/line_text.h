#pragma once
// Reply lines as the link reads them off the line and cleans them before looking at them.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/serial_port.h"

namespace pavicom {

// A reply line holds at most 255 characters; a log text built from a command at most 511.
inline constexpr size_t kLineCapacity = 256;
inline constexpr size_t kLogTextCapacity = 512;

// Reads one byte per read call, so that nothing of the next line is consumed, until an LF or
// until `capacity` bytes have been read; the last byte read (the LF, or byte capacity - 1) is
// not kept. A read that times out ends the line where it stands: a partial line is a line.
// Returns the bytes consumed (0: nothing came); `line` holds the text.
size_t ReadLine(platform::SerialPort& port, std::string& line, size_t capacity = kLineCapacity);

// Skips leading bytes outside 0x21..0x7E (a space too when skipSpaces is set; otherwise a
// space ends the skipping; a NUL ends the text as the terminator it is), then cuts the text at its first byte outside 0x20..0x7E, so
// control characters, DEL and every byte from 0x80 up end it; the text keeps at most
// length - 1 characters.
std::string SanitizeLine(std::string_view text, size_t length, bool skipSpaces = false);

}  // namespace pavicom
