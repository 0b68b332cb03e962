#pragma once
// The Base3D file: the reference model of the display, one 17^3 node per line in node
// order, the first three comma-separated fields of a line being X, Y and Z. There is no
// header; an empty line is a node of 0, 0, 0 and a missing field is 0; text that is no
// number reads as 0. The file must hold exactly 4913 lines.
#include "tables.h"
#include "text_source.h"

namespace quadrell {

// Longest line read; the rest of a longer line is ignored (it can only hold further
// fields, which are not used).
inline constexpr int kMaxBase3DLine = 1023;

enum class Base3DStatus { kOk, kTooManyLines, kTooFewLines, kNotFinite };

struct Base3DRead {
  Base3DStatus status;
  int line;  // lines read (line count cases) or the 1-based line with the bad value
};

// Reads the nodes into `table` (4913 x 3, cleared first). Never writes past node 4912.
Base3DRead parse_base3d(TextSource source, double (*table)[3]);

}  // namespace quadrell
