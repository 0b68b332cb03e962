/*
 * Answers the frames of a LUT or identification transfer, one frame at a time. A start frame opens
 * a session that holds the transfer's bytes, data frames read or fill it in pieces, and a final
 * frame closes it. A read works on a copy taken at the start, while a write gathers its bytes in
 * the session and reaches the display's memory only once the final frame has passed every check.
 * There is one session at a time, so a new start replaces an unfinished transfer.
 */
#include "sim/serial/binary_transfer.h"

#include "sim/serial/lut_memory.h"

namespace sim::serial {
namespace {

// These are the start codes; the data frame of a transfer has its start code plus 1 and the final
// frame plus 2, which the switches below rely on.
constexpr unsigned char kGet3D = 0x50;
constexpr unsigned char kGet1D = 0x58;
constexpr unsigned char kGetIdentification = 0x80;
constexpr unsigned char kSet3D = 0x53;
constexpr unsigned char kSet1D = 0x5B;
constexpr unsigned char kLeave = 0xF0;

// The most bytes one data frame may carry: a 3D image of 29479 bytes needs at least 29 of them.
constexpr size_t kMaxChunk = 1024;
constexpr size_t kIdentificationField = 16;

BinaryAnswer refuse() { return BinaryAnswer{}; }

BinaryAnswer accept(std::string data = {}) {
  BinaryAnswer answer;
  answer.ack = true;
  answer.data = std::move(data);
  return answer;
}

// Low byte first: 29479 (0x7327) becomes 0x27, 0x73.
std::string u16(size_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// The caller must have checked that at + 1 lies inside the bytes.
size_t u16_at(std::string_view bytes, size_t at) {
  return static_cast<unsigned char>(bytes[at]) + 256u * static_cast<unsigned char>(bytes[at + 1]);
}

unsigned char byte_at(std::string_view bytes, size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

// A memory number the display has for transfers of `kind`; -1 otherwise.
int memory_number(LutKind kind, unsigned char selector) { return lut_memory_exists(kind, selector) ? selector : -1; }

// Gives 48 bytes: each field is cut or filled with zeros to 16, and a missing text becomes 16
// zeros.
std::string identification(const Display& display) {
  std::string block;
  for (const char* code : {"INF1", "SRNO", "FMVR"}) {
    const auto found = display.texts.find(code);
    std::string field = found == display.texts.end() ? "" : found->second;
    field.resize(kIdentificationField, '\0');
    block += field;
  }
  return block;
}

LutKind kind_of(unsigned char type) {
  return type == kGet3D || type == kSet3D ? LutKind::k3D : LutKind::k1D;
}

}  // namespace

// Identification has no final frame, so its start code plus 2 falls to "FRAME".
std::string binary_phase(unsigned char code) {
  switch (code) {
    case kGet3D:
    case kGet1D:
    case kGetIdentification:
    case kSet3D:
    case kSet1D:
      return "SIZE";
    case kGet3D + 1:
    case kGet1D + 1:
    case kGetIdentification + 1:
    case kSet3D + 1:
    case kSet1D + 1:
      return "DATA";
    case kGet3D + 2:
    case kGet1D + 2:
    case kSet3D + 2:
    case kSet1D + 2:
      return "FINAL";
    case kLeave:
      return "LEAVE";
    default:
      return "FRAME";
  }
}

BinaryAnswer BinaryTransfer::answer(Display& display, const BinaryFrame& frame) {
  if (!frame.checksum_ok) return refuse();
  const std::string_view p = frame.payload;
  const unsigned char code = frame.code;
  switch (code) {
    case kGet3D:
    case kGet1D: {
      // The size test comes first, so a short payload is refused before its bytes are read.
      const int memory = p.size() == 2 && byte_at(p, 1) == 0x01 ? memory_number(kind_of(code), byte_at(p, 0)) : -1;
      if (memory < 0) return refuse();
      return start_get(code, lut_memory(display, kind_of(code), memory));
    }
    case kGetIdentification:
      if (p.size() != 1 || byte_at(p, 0) != 0x01) return refuse();
      return start_get(code, identification(display));
    case kGet3D + 1:
    case kGet1D + 1:
      if (p.size() != 4) return refuse();
      // Taking 1 off gives back the start code, which is what the session is matched by.
      return read(static_cast<unsigned char>(code - 1), u16_at(p, 0), u16_at(p, 2));
    case kGetIdentification + 1:
      if (p.size() != 5 || byte_at(p, 0) != 0x01) return refuse();
      return read(kGetIdentification, u16_at(p, 1), u16_at(p, 3));
    case kGet3D + 2:
    case kGet1D + 2:
      if (!p.empty()) return refuse();
      // Acknowledged even when no session is open.
      session_.reset();
      return accept();
    case kSet3D: {
      const int memory = p.size() == 2 && byte_at(p, 0) == 0x00 ? memory_number(LutKind::k3D, byte_at(p, 1)) : -1;
      if (memory < 0) return refuse();
      return start_set(code, memory, lut_image_size(LutKind::k3D));
    }
    case kSet1D: {
      const int memory = p.size() == 1 ? memory_number(LutKind::k1D, byte_at(p, 0)) : -1;
      if (memory < 0) return refuse();
      // The 1D image travels with a check byte of its own.
      return start_set(code, memory, lut_image_size(LutKind::k1D) + 1);
    }
    case kSet3D + 1:
    case kSet1D + 1:
      if (p.size() < 2) return refuse();
      return write(static_cast<unsigned char>(code - 1), u16_at(p, 0), p.substr(2));
    case kSet3D + 2:
      if (p.size() != 2 || byte_at(p, 0) != 0x00) return refuse();
      return finish_set(display, kSet3D);
    case kSet1D + 2:
      if (p.size() != 1) return refuse();
      return finish_set(display, kSet1D);
    case kLeave: {
      if (p.size() != 1 || byte_at(p, 0) != 0x00) return refuse();
      session_.reset();
      BinaryAnswer answer = accept();
      answer.leave = true;
      return answer;
    }
    default:
      return refuse();
  }
}

BinaryAnswer BinaryTransfer::start_get(unsigned char type, std::string bytes) {
  const size_t size = bytes.size();
  session_ = Session{type, 0, std::move(bytes), 0};
  return accept(u16(size));
}

BinaryAnswer BinaryTransfer::start_set(unsigned char type, int memory, size_t size) {
  session_ = Session{type, memory, std::string(size, '\0'), 0};
  return accept(u16(size));
}

BinaryAnswer BinaryTransfer::read(unsigned char type, size_t offset, size_t length) const {
  if (!session_ || session_->type != type) return refuse();
  const std::string& bytes = session_->bytes;
  // The offset is tested before the subtraction, which would otherwise wrap. At offset 29000 of
  // 29479 bytes, 479 are left, so a length of 1024 is refused rather than shortened.
  if (length == 0 || length > kMaxChunk || offset > bytes.size() ||
      length > bytes.size() - offset) {
    return refuse();
  }
  return accept(bytes.substr(offset, length));
}

BinaryAnswer BinaryTransfer::write(unsigned char type, size_t offset, std::string_view bytes) {
  if (!session_ || session_->type != type) return refuse();
  Session& session = *session_;
  // Chunks must arrive in order without gaps or repeats. As received never exceeds the buffer's
  // size, an offset equal to it keeps the subtraction from wrapping.
  if (bytes.empty() || bytes.size() > kMaxChunk || offset != session.received ||
      bytes.size() > session.bytes.size() - offset) {
    return refuse();
  }
  session.bytes.replace(offset, bytes.size(), bytes);
  session.received += bytes.size();
  return accept();
}

BinaryAnswer BinaryTransfer::finish_set(Display& display, unsigned char type) {
  if (!session_ || session_->type != type) return refuse();
  Session session = std::move(*session_);
  // Closed before the remaining checks, so a refused image has to be sent again from its start
  // frame.
  session_.reset();
  if (session.received != session.bytes.size()) return refuse();
  const LutKind kind = kind_of(type);
  // For 1D this cuts 6145 bytes to 6144, leaving the check byte at index image.size(); a 3D image
  // stays whole, its check byte included.
  std::string image = session.bytes.substr(0, lut_image_size(kind));
  std::string why;
  if (kind == LutKind::k1D && frame_checksum(image) != byte_at(session.bytes, image.size())) {
    return refuse();
  }
  if (!acceptable_lut_image(kind, image, &why)) return refuse();
  store_lut_memory(display, kind, session.memory, std::move(image));
  BinaryAnswer answer = accept();
  answer.changed = true;
  return answer;
}

}  // namespace sim::serial
