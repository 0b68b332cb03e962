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

// A line that goes on past its buffer is read to its end, but no further than this: a
// display that never sends an LF cannot keep one read going for ever.
inline constexpr size_t kMaxLineBytes = 65536;

// Reads one byte per read call, so that nothing of the next line is consumed, until an LF; the
// LF is not kept. A read that times out ends the line where it stands: a partial line is a
// line. `line` keeps at most capacity - 1 bytes; a longer line is still read to its LF (at
// most kMaxLineBytes bytes), so that its rest is never taken for another line, and `overlong`
// (when given) says so. Returns the bytes consumed (0: nothing came).
size_t ReadLine(platform::SerialPort& port, std::string& line, size_t capacity = kLineCapacity,
                bool* overlong = nullptr);

// Skips leading bytes outside 0x21..0x7E (a space too when skipSpaces is set; otherwise a
// space ends the skipping; a NUL ends the text as the terminator it is), then cuts the text at its first byte outside 0x20..0x7E, so
// control characters, DEL and every byte from 0x80 up end it; the text keeps at most
// length - 1 characters.
std::string SanitizeLine(std::string_view text, size_t length, bool skipSpaces = false);

}  // namespace pavicom
