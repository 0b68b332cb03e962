#pragma once
// The display's binary protocol on the wire, spoken after "FIRM0000" until the leave frame.
// Every frame, in both directions:
//
//   0xAA, code, payload length L (16-bit little-endian, at most 2048), L payload bytes, checksum
//
// where the checksum is the complement of the sum of the bytes before it, modulo 256. A reply
// carries the code of the frame it answers and, as its first payload byte, the acknowledgement:
// kNackByte refuses, kAckByte accepts.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sim::serial {

inline constexpr unsigned char kFrameStart = 0xAA;
inline constexpr unsigned char kAckByte = 0x06;
inline constexpr unsigned char kNackByte = 0xFE;
inline constexpr size_t kMaxFramePayload = 2048;

// The complement of the sum of `bytes`, modulo 256.
unsigned char frame_checksum(std::string_view bytes);

struct BinaryFrame {
  std::string bytes;  // the whole frame as it came
  unsigned char code = 0;
  std::string payload;
  bool checksum_ok = false;
};

// Cuts the bytes from the line into frames. Bytes before a start byte are skipped; a length
// field above 2048 makes the display drop the four header bytes and look for the next start.
class BinaryFrameReader {
 public:
  // Takes bytes from the front of `bytes` until one frame is complete and returns it; nothing
  // when they ran out first (they are kept for the next call).
  std::optional<BinaryFrame> next(std::string_view& bytes);

 private:
  std::string pending_;
};

// A reply frame: `code`, the acknowledgement, then `data`.
std::string binary_reply(unsigned char code, bool ack, std::string_view data = {});

}  // namespace sim::serial
