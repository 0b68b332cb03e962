/*
 * Turns the bytes of a LUT file, either lines of decimal codes or a packed binary image, into a
 * table of three-channel entries. The path readers load the whole file under a size cap and hand
 * it to the matching parser, which takes the image route only when the length and the presence of
 * non-text bytes agree. Each route fills a local table and moves it to the caller's vector only on
 * success, so a failed parse leaves that vector as it was. Failures come back as false with a
 * message, and the path readers put the path in front of a parser's message.
 */
#include "sim/lut_files.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

#include "lutcore/grid17.h"
#include "lutcore/lut_image.h"

namespace sim {
namespace {

constexpr size_t kMaxFileBytes = 4 << 20;  // far above any LUT text; guards against huge files

// An image is told from text by a byte that text does not hold (images of 12-bit codes are
// full of bytes 0x00..0x0F).
bool looks_binary(std::string_view bytes) {
  for (const char ch : bytes) {
    // Without this cast a byte such as 0xC3 would be negative where char is signed, fall below
    // 0x20 and make UTF-8 text look binary.
    const auto b = static_cast<unsigned char>(ch);
    if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F) return true;
  }
  return false;
}

// Low byte first: the bytes 0x34 0x12 give 0x34 + 256 * 0x12 = 0x1234. The caller must make sure
// that at + 1 still lies inside the view.
unsigned get_u16(std::string_view bytes, size_t at) {
  return static_cast<unsigned char>(bytes[at]) + 256u * static_cast<unsigned char>(bytes[at + 1]);
}

// Carriage returns count as blanks, so a line ended by CR LF parses like one ended by LF alone.
// The result points into the same storage as the argument.
std::string_view trim(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// A decimal code 0..4095 (optional blanks around it); false for anything else.
bool parse_code(std::string_view field, uint16_t* code) {
  field = trim(field);
  // Five digits reach 99999 at most, so the sum below cannot overflow. Leading zeros pass within
  // that length: 00012 reads as 12, while 000012 is refused.
  if (field.empty() || field.size() > 5) return false;
  unsigned value = 0;
  for (const char ch : field) {
    if (ch < '0' || ch > '9') return false;
    value = value * 10 + static_cast<unsigned>(ch - '0');
  }
  if (value > static_cast<unsigned>(lutcore::kMaxCode)) return false;
  *code = static_cast<uint16_t>(value);
  return true;
}

// Exactly `rows` lines of three codes; blank lines may follow them.
bool parse_text_rows(std::string_view text, size_t rows, std::vector<LutEntry>* out,
                     std::string* error) {
  std::vector<LutEntry> table;
  table.reserve(rows);
  size_t line_no = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trim(text.substr(pos, end - pos));
    // A newline at the very end of the text puts pos at text.size() and ends the loop, so it does
    // not count as a further empty line.
    pos = end + 1;
    ++line_no;
    if (line.empty()) {
      if (table.size() == rows) continue;  // blank lines after the last row
      *error = "line " + std::to_string(line_no) + " is empty";
      return false;
    }
    if (table.size() == rows) {
      *error = "more than " + std::to_string(rows) + " lines (line " + std::to_string(line_no) + ")";
      return false;
    }
    LutEntry entry{};
    size_t start = 0;
    for (int c = 0; c < 3; ++c) {
      // The third field runs to the end of the line. For the first two a missing comma gives npos,
      // which has to be tested before the substr calls use it. In "10,20,30" the fields start at
      // 0, 3 and 6.
      const size_t comma = c < 2 ? line.find(',', start) : line.size();
      if (comma == std::string_view::npos ||
          (c == 2 && line.substr(start).find(',') != std::string_view::npos) ||
          !parse_code(line.substr(start, comma - start), &entry[c])) {
        *error = "line " + std::to_string(line_no) + ": expected three codes 0..4095 R,G,B, found \"" +
                 std::string(line.substr(0, 60)) + "\"";
        return false;
      }
      start = comma + 1;
    }
    table.push_back(entry);
  }
  if (table.size() != rows) {
    *error = std::to_string(table.size()) + " lines of codes, expected " + std::to_string(rows);
    return false;
  }
  *out = std::move(table);
  return true;
}

// Relies on parse_lut3d having matched the length to kImageBytes, since no index is checked here.
// The check byte is compared first, so a damaged image is reported as such before its codes are
// looked at.
bool parse_image3d(std::string_view bytes, std::vector<LutEntry>* out, std::string* error) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const uint8_t check = lutcore::image_check_byte(data);
  if (data[lutcore::kImageDataBytes] != check) {
    *error = "LUT image check byte is " + std::to_string(data[lutcore::kImageDataBytes]) +
             ", expected " + std::to_string(check);
    return false;
  }
  std::vector<LutEntry> table(lutcore::kNodes);
  for (int node = 0; node < lutcore::kNodes; ++node) {
    // The position within a plane is counted in codes of two bytes, hence the doubling. The same
    // offset serves all three planes, each kPlaneBytes after the one before.
    const size_t at = 2 * static_cast<size_t>(lutcore::plane_position(node));
    for (int c = 0; c < 3; ++c) {
      const unsigned value = get_u16(bytes, c * lutcore::kPlaneBytes + at);
      if (value > static_cast<unsigned>(lutcore::kMaxCode)) {
        *error = "LUT image holds code " + std::to_string(value) + " (above 4095) in plane " +
                 std::to_string(c) + " at byte " + std::to_string(c * lutcore::kPlaneBytes + at);
        return false;
      }
      table[node][c] = static_cast<uint16_t>(value);
    }
  }
  *out = std::move(table);
  return true;
}

// The channels lie one after another, 1024 codes of two bytes each, so entry 0 of channel 1 starts
// at byte 2 * 1024 = 2048. The caller has matched the length; only the range of the codes is
// tested here.
bool parse_image1d(std::string_view bytes, std::vector<LutEntry>* out, std::string* error) {
  std::vector<LutEntry> table(lutcore::kLut1DEntries);
  for (int c = 0; c < 3; ++c) {
    for (int j = 0; j < lutcore::kLut1DEntries; ++j) {
      const size_t at = 2 * (static_cast<size_t>(c) * lutcore::kLut1DEntries + j);
      const unsigned value = get_u16(bytes, at);
      if (value > static_cast<unsigned>(lutcore::kMaxCode)) {
        *error = "1D LUT image holds code " + std::to_string(value) + " (above 4095) at byte " +
                 std::to_string(at);
        return false;
      }
      table[j][c] = static_cast<uint16_t>(value);
    }
  }
  *out = std::move(table);
  return true;
}

bool read_file(const std::string& path, std::string* bytes, std::string* error) {
  struct stat st {};
  // Directories, pipes and devices are turned away before the open, which could block on a pipe.
  // If stat itself fails, as for a missing path, the open below reports the reason.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    *error = path + " is not a file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  bytes->clear();
  char buffer[65536];
  // The last block is usually short, which makes read() fail although bytes have arrived; the
  // gcount() test keeps them.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes->append(buffer, static_cast<size_t>(in.gcount()));
    // Tested after each block, so an endless or huge file is given up at most 64 KiB past the cap.
    if (bytes->size() > kMaxFileBytes) {
      *error = path + " is too large for a LUT file";
      return false;
    }
  }
  // Reaching the end sets only the eof and fail bits, so bad() singles out a real read error.
  if (in.bad()) {
    *error = "cannot read " + path;
    return false;
  }
  return true;
}

using Parser = bool (*)(std::string_view, std::vector<LutEntry>*, std::string*);

bool read_with(Parser parse, const std::string& path, std::vector<LutEntry>* lut,
               std::string* error) {
  std::string bytes;
  if (!read_file(path, &bytes, error)) return false;
  if (!parse(bytes, lut, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

}  // namespace

// Length alone does not decide: a text that happens to be as long as an image has no control bytes
// and still goes to the row parser. Binary data of another length is refused here, with both
// accepted forms named in the message.
bool parse_lut3d(std::string_view bytes, std::vector<LutEntry>* lut, std::string* error) {
  if (bytes.size() == lutcore::kImageBytes && looks_binary(bytes)) {
    return parse_image3d(bytes, lut, error);
  }
  if (looks_binary(bytes)) {
    *error = "neither a 4913-line LUT text nor a " + std::to_string(lutcore::kImageBytes) +
             "-byte LUT image (" + std::to_string(bytes.size()) + " bytes of binary data)";
    return false;
  }
  return parse_text_rows(bytes, lutcore::kNodes, lut, error);
}

// Empty input holds no binary byte, so it reaches the row parser and fails there with "0 lines of
// codes, expected 1024".
bool parse_lut1d(std::string_view bytes, std::vector<LutEntry>* lut, std::string* error) {
  if (bytes.size() == lutcore::k1DImageBytes && looks_binary(bytes)) {
    return parse_image1d(bytes, lut, error);
  }
  if (looks_binary(bytes)) {
    *error = "neither a 1024-line 1D LUT text nor a " + std::to_string(lutcore::k1DImageBytes) +
             "-byte 1D LUT image (" + std::to_string(bytes.size()) + " bytes of binary data)";
    return false;
  }
  return parse_text_rows(bytes, lutcore::kLut1DEntries, lut, error);
}

bool read_lut3d_file(const std::string& path, std::vector<LutEntry>* lut, std::string* error) {
  return read_with(parse_lut3d, path, lut, error);
}

bool read_lut1d_file(const std::string& path, std::vector<LutEntry>* lut, std::string* error) {
  return read_with(parse_lut1d, path, lut, error);
}

}  // namespace sim
