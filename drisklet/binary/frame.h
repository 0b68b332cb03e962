#pragma once
// The frames of the display's binary protocol, in both directions:
//
//   0xAA, code, payload length L (16-bit little-endian), L payload bytes, checksum
//
// The checksum is the complement of the sum of the bytes before it, modulo 256. A frame is valid
// when L is at most 2048 and all its L + 5 bytes sum to 0xFF; the start byte of a received frame
// is not tested. The first payload byte of every reply is the acknowledgement: 0xFE refuses (NACK),
// any other value accepts. Offsets and lengths in payloads are 16-bit little-endian.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace drisklet {

using Bytes = std::vector<uint8_t>;

inline constexpr uint8_t kStartByte = 0xAA;
inline constexpr uint8_t kNackByte = 0xFE;
inline constexpr size_t kMaxPayload = 2048;
inline constexpr size_t kHeaderBytes = 4;  // start byte, code, length
inline constexpr size_t kFrameOverhead = kHeaderBytes + 1;
// A transfer moves at most this many bytes per data frame.
inline constexpr size_t kMaxChunk = 1024;

// The transfer types of the command line (the code of their size request) and the frames of
// leaving binary mode.
enum TransferType : uint8_t {
  kGetLut3D = 0x50,           // the display's 3D-LUT memory
  kGetLut1D = 0x58,           // the display's 1D-LUT memory
  kGetIdentification = 0x80,  // no selector, no final frame
  kSetLut3D = 0x53,
  kSetLut1D = 0x5B,
};
inline constexpr uint8_t kLeaveCode = 0xF0;

bool is_get_type(int type);
bool is_set_type(int type);

// The complement of the 8-bit sum of `count` bytes.
uint8_t FrameChecksum(const uint8_t* bytes, size_t count);

// 1 when the first `count` bytes of `frame` hold a valid frame (its length field at most 2048,
// its L + 5 bytes all there and summing to 0xFF), else 0. Bytes after the frame do not count.
int FrameValid(const uint8_t* frame, size_t count);

// True when the `count` bytes are exactly one valid frame: a reply is complete then.
bool IsCompleteFrame(const uint8_t* bytes, size_t count);

// A frame with `code` and `payload`, its start byte, length and checksum filled in.
Bytes make_frame(uint8_t code, const Bytes& payload);

// The requests of a transfer of `type` (the get or set type) with selector `sub`.
Bytes size_request(TransferType type, uint8_t sub);
Bytes get_data_request(TransferType type, size_t offset, size_t length);
Bytes set_data_frame(TransferType type, size_t offset, const uint8_t* chunk, size_t length);
Bytes get_final_frame(TransferType type);
Bytes set_final_frame(TransferType type, uint8_t final_value);
Bytes leave_frame();

// What a valid reply says: its payload length field; whether it carries an acknowledgement (a
// payload byte) at all and whether that refuses; the size a size reply announces (false when
// the payload holds none); its payload after the acknowledgement.
size_t payload_length(const uint8_t* reply);
bool has_acknowledgement(const uint8_t* reply);
bool is_nack(const uint8_t* reply);
bool announced_size(const uint8_t* reply, size_t* size);
const uint8_t* reply_data(const uint8_t* reply);
size_t reply_data_length(const uint8_t* reply);

}  // namespace drisklet
