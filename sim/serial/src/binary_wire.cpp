/*
 * Turns the bytes of the binary protocol into frames and builds the replies. The reader gathers
 * bytes in pending_ across calls until a frame is whole, then returns its code, payload and
 * checksum verdict. Both directions use frame_checksum over everything before the last byte, the
 * start byte included.
 */
#include "sim/serial/binary_wire.h"

namespace sim::serial {
namespace {

constexpr size_t kHeaderBytes = 4;  // start, code, length

size_t length_field(std::string_view header) {
  return static_cast<unsigned char>(header[2]) + 256u * static_cast<unsigned char>(header[3]);
}

}  // namespace

unsigned char frame_checksum(std::string_view bytes) {
  unsigned sum = 0;
  for (const char c : bytes) sum += static_cast<unsigned char>(c);
  return static_cast<unsigned char>(~sum & 0xFF);
}

std::optional<BinaryFrame> BinaryFrameReader::next(std::string_view& bytes) {
  while (!bytes.empty()) {
    const char byte = bytes.front();
    bytes.remove_prefix(1);
    if (pending_.empty() && static_cast<unsigned char>(byte) != kFrameStart) continue;
    pending_ += byte;
    if (pending_.size() < kHeaderBytes) continue;
    const size_t length = length_field(pending_);
    if (length > kMaxFramePayload) {
      pending_.clear();
      continue;
    }
    // The 1 is the checksum byte: a length of 3 makes a frame of 4 + 3 + 1 = 8 bytes.
    if (pending_.size() < kHeaderBytes + length + 1) continue;
    BinaryFrame frame;
    frame.bytes = std::move(pending_);
    // A moved-from string has no guaranteed content, and pending_ must be empty for the search for
    // a start byte to resume.
    pending_.clear();
    frame.code = static_cast<unsigned char>(frame.bytes[1]);
    frame.payload = frame.bytes.substr(kHeaderBytes, length);
    frame.checksum_ok =
        frame_checksum(std::string_view(frame.bytes).substr(0, frame.bytes.size() - 1)) ==
        static_cast<unsigned char>(frame.bytes.back());
    return frame;
  }
  return std::nullopt;
}

std::string binary_reply(unsigned char code, bool ack, std::string_view data) {
  // The ack byte counts as payload, so two data bytes give a length of 3.
  const size_t length = 1 + data.size();
  std::string frame;
  frame += static_cast<char>(kFrameStart);
  frame += static_cast<char>(code);
  frame += static_cast<char>(length & 0xFF);
  frame += static_cast<char>((length >> 8) & 0xFF);
  frame += static_cast<char>(ack ? kAckByte : kNackByte);
  frame.append(data);
  frame += static_cast<char>(frame_checksum(frame));
  return frame;
}

}  // namespace sim::serial
