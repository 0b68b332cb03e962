/*
 * Splits a stream into lines with unlocked reads, so only one thread at a time may use a stream.
 */
#include "file_access.h"

namespace mirrowax {

bool read_line(std::FILE* in, std::string& line) {
  line.clear();
  int c = 0;
  while ((c = getc_unlocked(in)) != EOF) {
    if (c == '\n') return true;
    if (c == '\r') {
      const int next = getc_unlocked(in);
      // The character peeked at belongs to the next line.
      if (next != '\n' && next != EOF) ungetc(next, in);
      return true;
    }
    line.push_back(static_cast<char>(c));
  }
  return !line.empty();
}

}  // namespace mirrowax
