#pragma once
// The transfers of the binary protocol, each in three phases: a size request (the display
// answers with the size N of what it hands out or takes), the data in chunks of at most 1024
// bytes, and a final frame; then leaving binary mode. Every failure is logged with its message,
// and a failure on a frame with the frame sent or the bytes received ("Buff ="). No phase is
// retried; only the reading of a reply waits through its passes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "binary/binary_port.h"

namespace drisklet {

// A transfer's buffer: 100000 bytes, zero-filled.
inline constexpr size_t kTransferBufferSize = 100000;
using TransferBuffer = std::vector<uint8_t>;
TransferBuffer make_transfer_buffer();

// A get of `type` (0x50, 0x58 or 0x80) with selector `sub` into `buffer`: 1 when every phase
// succeeded, else 0. `length` receives the number of data bytes received. A NACK to the size
// request skips the data phase; a failed data phase still sends the final frame (types 0x50 and
// 0x58; 0x80 has none).
int GetData(BinaryPort& port, TransferBuffer& buffer, size_t& length, int type, int sub);

// A set of `type` (0x53 or 0x5B) with selector `sub` from `buffer`: 1 when every phase
// succeeded, else 0. `length` receives the number of data bytes acknowledged. The display's
// size N is trusted up to the buffer's size (bytes past what the caller put there are sent as
// they are, zeros in a fresh buffer). The final frame, with `finalValue`, is always sent.
int SetData(BinaryPort& port, const TransferBuffer& buffer, size_t& length, int type, int sub,
            int finalValue);

// Sends the leave-binary frame, reads the acknowledgement, and closes the port whatever
// happened: 1 only when the display acknowledged and the port was closed.
int LeaveBinary(BinaryPort& port);

}  // namespace drisklet
