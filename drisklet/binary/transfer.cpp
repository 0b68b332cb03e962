#include "binary/transfer.h"

#include <algorithm>

#include "binary/transfer_progress.h"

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

// The log messages of one direction: a type of the other direction, each phase's failures, and
// (a message of this build) a size reply that is a valid frame without a size.
struct Direction {
  const char* undefined_type;
  Messages size;
  const char* no_size;  // a size reply without a size
  Messages data;
  Messages final_frame;
};

constexpr Direction kGet{
    "GetData Error. getType is undefined.",
    {"GetData error. get size send error.", "GetData error. get size recv checksum error.",
     "GetData error. get size recv NACK error."},
    "GetData error. get size recv length error.",
    {"GetData error. get binary send error.", "GetData error. get binary recv checksum error.",
     "GetData error. get binary recv NACK error."},
    {"GetData error. final send error.", "GetData error. final recv checksum error.",
     "GetData error. final recv NACK error."}};
constexpr Direction kSet{
    "SetData Error. setType is undefined.",
    {"SetData error. get size send error.", "SetData error. get size recv checksum error.",
     "SetData error. get size recv NACK error."},
    "SetData error. get size recv length error.",
    {"SetData error. send binary send error.", "SetData error. send binary recv checksum error.",
     "SetData error. send binary recv NACK error."},
    {"SetData error. final send error.", "SetData error. final recv checksum error.",
     "SetData error. final recv NACK error."}};
constexpr Messages kLeave{"LeaveBinary send error.", "LeaveNinary recv checksum error.",
                          "LeaveNinary recv NACK error."};
// A get's data reply shorter than its chunk (a message of this build).
constexpr char kGetBinaryShort[] = "GetData error. get binary recv length error.";

enum class Outcome { kAck, kNack, kInvalid, kNotSent };

// After a frame that was not written in full: give up at once, or still read the reply.
enum class AfterSendError { kStop, kRead };

// Sends `frame`, reads the reply into `reply` and logs what went wrong. A reply without an
// acknowledgement byte counts as invalid. When the frame was not written in full the result is
// kNotSent, unless the reply read after it says more (invalid or NACK); a line that has gone
// gives no reply, so none is awaited then.
Outcome exchange(BinaryPort& port, const Bytes& frame, int passes, const Messages& messages,
                 Reply& reply, AfterSendError after = AfterSendError::kStop) {
  BinaryLog& log = port.log();
  const bool sent = port.WriteFrame(frame) == frame.size();
  if (!sent) {
    log.LogDump(messages.send, frame.data(), frame.size());
    if (after == AfterSendError::kStop || port.line_gone()) return Outcome::kNotSent;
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

// What the start of a transfer leaves: go on with a size, go on to the final frame only (after
// a NACK to the size request), or stop (a type of the other direction, the request not sent, an
// invalid reply, a reply without a usable size).
enum class Start { kData, kFinalOnly, kStop };

// Checks the type and runs the size phase: the size N the display announces, where a size
// beyond the buffer counts as none.
Start start_transfer(BinaryPort& port, const Direction& direction, bool type_known, int type,
                     int sub, const TransferBuffer& buffer, size_t* size) {
  *size = 0;
  if (!type_known) {
    port.log().LogText(direction.undefined_type);
    return Start::kStop;
  }
  const Bytes request = size_request(static_cast<TransferType>(type), static_cast<uint8_t>(sub));
  Reply reply;
  switch (exchange(port, request, kSizePasses, direction.size, reply)) {
    case Outcome::kNotSent:
    case Outcome::kInvalid:
      return Start::kStop;
    case Outcome::kNack:
      return Start::kFinalOnly;
    case Outcome::kAck:
      break;
  }
  if (announced_size(reply.bytes.data(), size) && *size <= buffer.size()) return Start::kData;
  port.log().LogDump(direction.no_size, reply.bytes.data(), reply.count);
  *size = 0;
  return Start::kStop;
}

}  // namespace

TransferBuffer make_transfer_buffer() { return TransferBuffer(kTransferBufferSize, 0); }

int GetData(BinaryPort& port, TransferBuffer& buffer, size_t& length, int type, int sub) {
  length = 0;
  size_t size = 0;
  const Start start = start_transfer(port, kGet, is_get_type(type), type, sub, buffer, &size);
  if (start == Start::kStop) return 0;
  const auto get = static_cast<TransferType>(type);
  bool failed = start == Start::kFinalOnly;
  std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size), 0);

  Reply reply;
  size_t received = 0;
  while (!failed && received < size) {
    const size_t chunk = std::min(size - received, kMaxChunk);
    if (exchange(port, get_data_request(get, received, chunk), kDataPasses, kGet.data, reply) !=
        Outcome::kAck) {
      failed = true;
    } else if (reply_data_length(reply.bytes.data()) < chunk) {
      port.log().LogDump(kGetBinaryShort, reply.bytes.data(), reply.count);
      failed = true;
    } else {
      std::copy_n(reply_data(reply.bytes.data()), chunk,
                  buffer.begin() + static_cast<std::ptrdiff_t>(received));
      received += chunk;
      report_transfer_progress(received, size);
    }
  }
  length = received;

  if (get == kGetIdentification) return failed ? 0 : 1;
  if (exchange(port, get_final_frame(get), kDataPasses, kGet.final_frame, reply) != Outcome::kAck)
    return 0;
  return failed ? 0 : 1;
}

int SetData(BinaryPort& port, const TransferBuffer& buffer, size_t& length, int type, int sub,
            int finalValue) {
  length = 0;
  size_t size = 0;
  const Start start = start_transfer(port, kSet, is_set_type(type), type, sub, buffer, &size);
  if (start == Start::kStop) return 0;
  const auto set = static_cast<TransferType>(type);
  bool failed = start == Start::kFinalOnly;

  Reply reply;
  size_t sent = 0;
  while (!failed && sent < size) {
    const size_t chunk = std::min(size - sent, kMaxChunk);
    const Bytes frame = set_data_frame(set, sent, buffer.data() + sent, chunk);
    if (exchange(port, frame, kDataPasses, kSet.data, reply) != Outcome::kAck) {
      failed = true;
    } else {
      sent += chunk;
      report_transfer_progress(sent, size);
    }
  }
  length = sent;

  const Bytes final_frame = set_final_frame(set, static_cast<uint8_t>(finalValue));
  if (exchange(port, final_frame, kSetFinalPasses, kSet.final_frame, reply,
               AfterSendError::kRead) != Outcome::kAck) {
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
