/*
 * Collects one raw line byte by byte from the port and, as a separate step, reduces a raw line to
 * its printable part; the reader keeps control characters, so its result needs the second step
 * before it is compared.
 */
#include "link/line_text.h"

#include <algorithm>

namespace pavicom {
namespace {

bool is_graphic(unsigned char byte) { return byte >= 0x21 && byte <= 0x7E; }
bool is_printable(unsigned char byte) { return byte >= 0x20 && byte <= 0x7E; }

}  // namespace

size_t ReadLine(platform::SerialPort& port, std::string& line, size_t capacity,
                bool* overlong) {
  line.clear();
  const size_t kept = capacity > 0 ? capacity - 1 : 0;
  bool cut = false;
  size_t consumed = 0;
  while (consumed < kMaxLineBytes) {
    unsigned char byte = 0;
    if (port.read(&byte, 1) != 1) break;
    // The LF counts too, so an empty line returns 1 and stays distinct from 0, where nothing came.
    ++consumed;
    if (byte == '\n') break;
    if (line.size() < kept) {
      line.push_back(static_cast<char>(byte));
    } else {
      cut = true;
    }
  }
  if (overlong != nullptr) *overlong = cut;
  return consumed;
}

std::string SanitizeLine(std::string_view text, size_t length, bool skipSpaces) {
  size_t start = 0;
  while (start < text.size()) {
    const auto byte = static_cast<unsigned char>(text[start]);
    // A NUL ends the text where it stands, as the terminator it is in a C buffer.
    if (byte == 0 || is_graphic(byte) || (byte == ' ' && !skipSpaces)) break;
    ++start;
  }
  size_t end = start;
  while (end < text.size() && is_printable(static_cast<unsigned char>(text[end]))) ++end;
  // `length` counts a terminator: with 4, "ABCDE" becomes "ABC". The test for 0 keeps length - 1
  // from wrapping round.
  const size_t kept = length > 0 ? std::min(end - start, length - 1) : 0;
  return std::string(text.substr(start, kept));
}

}  // namespace pavicom
