/*
 * Builds the request frames of the binary protocol and checks and takes apart the replies. Each
 * request builder assembles only its payload and hands it to make_frame, which adds header and
 * checksum. The reply accessors index fixed positions without knowing the buffer's size, so a
 * reply has to pass FrameValid or IsCompleteFrame before they are used. Nothing is kept between
 * calls.
 */
#include "binary/frame.h"

namespace drisklet {
namespace {

void put_u16(Bytes* bytes, size_t value) {
  bytes->push_back(static_cast<uint8_t>(value & 0xFF));
  bytes->push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// The steps of a transfer use consecutive codes: for kGetLut3D, 0x50 asks for the size, 0x51 for
// data and 0x52 ends it.
uint8_t code_after(TransferType type, int step) { return static_cast<uint8_t>(type + step); }

}  // namespace

bool is_get_type(int type) {
  return type == kGetLut3D || type == kGetLut1D || type == kGetIdentification;
}

bool is_set_type(int type) { return type == kSetLut3D || type == kSetLut1D; }

uint8_t FrameChecksum(const uint8_t* bytes, size_t count) {
  unsigned sum = 0;
  for (size_t k = 0; k < count; ++k) sum += bytes[k];
  // For AA F0 01 00 00 the sum is 0x19B; its low byte 0x9B complements to 0x64.
  return static_cast<uint8_t>(~sum & 0xFF);
}

int FrameValid(const uint8_t* frame, size_t count) {
  // Must come first: payload_length reads bytes 2 and 3.
  if (count < kFrameOverhead) return 0;
  const size_t length = payload_length(frame);
  if (length > kMaxPayload || count < length + kFrameOverhead) return 0;
  // All L + 5 bytes sum to 0xFF exactly when the last is the checksum of those before it.
  const size_t checksum_at = length + kHeaderBytes;
  return FrameChecksum(frame, checksum_at) == frame[checksum_at] ? 1 : 0;
}

bool IsCompleteFrame(const uint8_t* bytes, size_t count) {
  // ReadReply asks after each byte, so short counts are normal here. The equality refuses trailing
  // bytes, which FrameValid alone would accept.
  return count >= kFrameOverhead && count == payload_length(bytes) + kFrameOverhead &&
         FrameValid(bytes, count) == 1;
}

Bytes make_frame(uint8_t code, const Bytes& payload) {
  Bytes frame{kStartByte, code};
  put_u16(&frame, payload.size());
  frame.insert(frame.end(), payload.begin(), payload.end());
  frame.push_back(FrameChecksum(frame.data(), frame.size()));
  return frame;
}

Bytes size_request(TransferType type, uint8_t sub) {
  switch (type) {
    case kGetIdentification:
      return make_frame(type, {0x01});
    case kSetLut3D:
      return make_frame(type, {0x00, sub});
    case kSetLut1D:
      return make_frame(type, {sub});
    default:
      return make_frame(type, {sub, 0x01});
  }
}

Bytes get_data_request(TransferType type, size_t offset, size_t length) {
  Bytes payload;
  if (type == kGetIdentification) payload.push_back(0x01);
  put_u16(&payload, offset);
  put_u16(&payload, length);
  return make_frame(code_after(type, 1), payload);
}

Bytes set_data_frame(TransferType type, size_t offset, const uint8_t* chunk, size_t length) {
  Bytes payload;
  put_u16(&payload, offset);
  payload.insert(payload.end(), chunk, chunk + length);
  return make_frame(code_after(type, 1), payload);
}

Bytes get_final_frame(TransferType type) { return make_frame(code_after(type, 2), {}); }

Bytes set_final_frame(TransferType type, uint8_t final_value) {
  if (type == kSetLut3D) return make_frame(code_after(type, 2), {0x00, final_value});
  return make_frame(code_after(type, 2), {final_value});
}

Bytes leave_frame() { return make_frame(kLeaveCode, {0x00}); }

size_t payload_length(const uint8_t* reply) {
  return static_cast<size_t>(reply[2]) + 256u * reply[3];
}

bool has_acknowledgement(const uint8_t* reply) { return payload_length(reply) >= 1; }

bool is_nack(const uint8_t* reply) { return has_acknowledgement(reply) && reply[4] == kNackByte; }

bool announced_size(const uint8_t* reply, size_t* size) {
  // Three bytes are the acknowledgement and the 16-bit size; on false, *size is left untouched.
  if (payload_length(reply) < 3) return false;
  *size = static_cast<size_t>(reply[5]) + 256u * reply[6];
  return true;
}

const uint8_t* reply_data(const uint8_t* reply) { return reply + kHeaderBytes + 1; }

size_t reply_data_length(const uint8_t* reply) {
  const size_t length = payload_length(reply);
  // Without the zero case, an empty payload would wrap around to a huge size_t.
  return length == 0 ? 0 : length - 1;
}

}  // namespace drisklet
