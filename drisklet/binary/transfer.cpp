#include "binary/transfer.h"

#include <algorithm>

namespace drisklet {
namespace {

// Passes for the reply to a size request, a data frame and a set's final frame.
constexpr int kSizePasses = 30;
constexpr int kDataPasses = 10;
constexpr int kSetFinalPasses = 60;

// The log messages of one phase.
struct Messages {
  const char* send;     // the frame could not be written in full (dumps the frame)
  const char* invalid;  // the reply is not a valid frame (dumps the bytes read)
  const char* nack;     // the display refused (dumps the reply)
};

constexpr Messages kGetSize{"GetData error. get size send error.",
                            "GetData error. get size recv checksum error.",
                            "GetData error. get size recv NACK error."};
constexpr Messages kGetBinary{"GetData error. get binary send error.",
                              "GetData error. get binary recv checksum error.",
                              "GetData error. get binary recv NACK error."};
constexpr Messages kGetFinal{"GetData error. final send error.",
                             "GetData error. final recv checksum error.",
                             "GetData error. final recv NACK error."};
constexpr Messages kSetSize{"SetData error. get size send error.",
                            "SetData error. get size recv checksum error.",
                            "SetData error. get size recv NACK error."};
constexpr Messages kSetBinary{"SetData error. send binary send error.",
                              "SetData error. send binary recv checksum error.",
                              "SetData error. send binary recv NACK error."};
constexpr Messages kSetFinal{"SetData error. final send error.",
                             "SetData error. final recv checksum error.",
                             "SetData error. final recv NACK error."};
constexpr Messages kLeave{"LeaveBinary send error.", "LeaveNinary recv checksum error.",
                          "LeaveNinary recv NACK error."};

// Replies that are valid frames but lack what their phase needs (messages of this build).
constexpr char kGetSizeMissing[] = "GetData error. get size recv length error.";
constexpr char kSetSizeMissing[] = "SetData error. get size recv length error.";
constexpr char kGetBinaryShort[] = "GetData error. get binary recv length error.";

enum class Outcome { kAck, kNack, kInvalid, kNotSent };

// After a frame that was not written in full: give up at once, or still read the reply.
enum class AfterSendError { kStop, kRead };

// Sends `frame`, reads the reply into `reply` and logs what went wrong. A reply without an
// acknowledgement byte counts as invalid. When the frame was not written in full the result is
// kNotSent, unless the reply read after it says more (invalid or NACK).
Outcome exchange(BinaryPort& port, const Bytes& frame, int passes, const Messages& messages,
                 Reply& reply, AfterSendError after = AfterSendError::kStop) {
  BinaryLog& log = port.log();
  const bool sent = port.WriteFrame(frame) == frame.size();
  if (!sent) {
    log.LogDump(messages.send, frame.data(), frame.size());
    if (after == AfterSendError::kStop) return Outcome::kNotSent;
  }
  port.ReadReply(reply, passes);
  const uint8_t* bytes = reply.bytes.data();
  if (FrameValid(bytes, reply.count) == 0 || !has_acknowledgement(bytes)) {
    log.LogDump(messages.invalid, bytes, reply.count);
    return Outcome::kInvalid;
  }
  if (is_nack(bytes)) {
    log.LogDump(messages.nack, bytes, reply.count);
    return Outcome::kNack;
  }
  return sent ? Outcome::kAck : Outcome::kNotSent;
}

// What the size phase leaves: go on with a size, go on to the final frame only (after a NACK),
// or stop the transfer (the request not sent, an invalid reply, a reply without a usable size).
enum class SizePhase { kData, kFinalOnly, kStop };

// Sends the size request and reads the size N the display announces; a size beyond the buffer
// counts as none.
SizePhase size_phase(BinaryPort& port, const Bytes& request, const Messages& messages,
                     const char* no_size, const TransferBuffer& buffer, size_t* size) {
  Reply reply;
  *size = 0;
  switch (exchange(port, request, kSizePasses, messages, reply)) {
    case Outcome::kNotSent:
    case Outcome::kInvalid:
      return SizePhase::kStop;
    case Outcome::kNack:
      return SizePhase::kFinalOnly;
    case Outcome::kAck:
      break;
  }
  if (announced_size(reply.bytes.data(), size) && *size <= buffer.size()) return SizePhase::kData;
  port.log().LogDump(no_size, reply.bytes.data(), reply.count);
  *size = 0;
  return SizePhase::kStop;
}

}  // namespace

TransferBuffer make_transfer_buffer() { return TransferBuffer(kTransferBufferSize, 0); }

int GetData(BinaryPort& port, TransferBuffer& buffer, size_t& length, int type, int sub) {
  length = 0;
  if (!is_get_type(type)) {
    port.log().LogText("GetData Error. getType is undefined.");
    return 0;
  }
  const auto get = static_cast<TransferType>(type);
  size_t size = 0;
  const SizePhase phase = size_phase(port, size_request(get, static_cast<uint8_t>(sub)), kGetSize,
                                     kGetSizeMissing, buffer, &size);
  if (phase == SizePhase::kStop) return 0;
  bool failed = phase == SizePhase::kFinalOnly;
  std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size), 0);

  Reply reply;
  size_t received = 0;
  while (!failed && received < size) {
    const size_t chunk = std::min(size - received, kMaxChunk);
    if (exchange(port, get_data_request(get, received, chunk), kDataPasses, kGetBinary, reply) !=
        Outcome::kAck) {
      failed = true;
    } else if (reply_data_length(reply.bytes.data()) < chunk) {
      port.log().LogDump(kGetBinaryShort, reply.bytes.data(), reply.count);
      failed = true;
    } else {
      std::copy_n(reply_data(reply.bytes.data()), chunk,
                  buffer.begin() + static_cast<std::ptrdiff_t>(received));
      received += chunk;
    }
  }
  length = received;

  if (get == kGetIdentification) return failed ? 0 : 1;
  if (exchange(port, get_final_frame(get), kDataPasses, kGetFinal, reply) != Outcome::kAck)
    return 0;
  return failed ? 0 : 1;
}

int SetData(BinaryPort& port, const TransferBuffer& buffer, size_t& length, int type, int sub,
            int finalValue) {
  length = 0;
  if (!is_set_type(type)) {
    port.log().LogText("SetData Error. setType is undefined.");
    return 0;
  }
  const auto set = static_cast<TransferType>(type);
  size_t size = 0;
  const SizePhase phase = size_phase(port, size_request(set, static_cast<uint8_t>(sub)), kSetSize,
                                     kSetSizeMissing, buffer, &size);
  if (phase == SizePhase::kStop) return 0;
  bool failed = phase == SizePhase::kFinalOnly;

  Reply reply;
  size_t sent = 0;
  while (!failed && sent < size) {
    const size_t chunk = std::min(size - sent, kMaxChunk);
    const Bytes frame = set_data_frame(set, sent, buffer.data() + sent, chunk);
    if (exchange(port, frame, kDataPasses, kSetBinary, reply) != Outcome::kAck) {
      failed = true;
    } else {
      sent += chunk;
    }
  }
  length = sent;

  const Bytes final_frame = set_final_frame(set, static_cast<uint8_t>(finalValue));
  if (exchange(port, final_frame, kSetFinalPasses, kSetFinal, reply, AfterSendError::kRead) !=
      Outcome::kAck) {
    failed = true;
  }
  return failed ? 0 : 1;
}

int LeaveBinary(BinaryPort& port) {
  Reply reply;
  const bool acknowledged =
      exchange(port, leave_frame(), kDataPasses, kLeave, reply) == Outcome::kAck;
  if (!port.Close()) {
    port.log().LogText("CloseHandle error.");
    return 0;
  }
  return acknowledged ? 1 : 0;
}

}  // namespace drisklet
