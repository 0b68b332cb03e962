#pragma once
// What the display does with the frames of its binary protocol: it hands out its LUT memories
// and its identification (gets), takes LUT images into its memories (sets), and leaves binary
// mode. Offsets and lengths are 16-bit little-endian.
//
//   get  size 0x50 (3D LUT) / 0x58 (1D LUT): memory, 0x01     -> ACK, size N of the image
//        data 0x51 / 0x59: offset, length                      -> ACK, the bytes
//        final 0x52 / 0x5A: nothing                            -> ACK
//   get  size 0x80 (identification): 0x01                      -> ACK, N = 48
//        data 0x81: 0x01, offset, length                       -> ACK, the bytes
//   set  size 0x53 (3D LUT): 0x00, memory                      -> ACK, N = 29479
//        size 0x5B (1D LUT): memory                            -> ACK, N = 6145
//        data 0x54 / 0x5C: offset, the bytes                   -> ACK
//        final 0x55: 0x00, value / 0x5D: value                 -> ACK: the image is stored
//   leave 0xF0: 0x00                                           -> ACK, back to the line protocols
//
// A get reads the image a memory holds (29479 bytes with its check byte, or 6144). A set takes
// N bytes in order (each data frame at the offset where the last one ended), the image and a
// check byte; the final frame stores the image when every byte came, the check byte is right
// (the complement of the image's byte sum) and every code is 0..4095, and refuses it otherwise,
// leaving the memory as it was. The final value is taken as it comes: the display stores the
// image for any value. The identification is the model name, the serial number and the firmware
// version, each in 16 bytes padded with zero bytes. Memories are numbered 0 to 3; chunks hold 1
// to 1024 bytes. Anything else (an unknown code, a payload of another length, a memory or a
// range the display does not have, a frame with a bad checksum, a data or final frame of no
// transfer) is answered with NACK; a get's final frame is acknowledged even when no get is open.
#include <optional>
#include <string>

#include "sim/serial/binary_wire.h"
#include "sim/serial/display.h"

namespace sim::serial {

struct BinaryAnswer {
  bool ack = false;
  std::string data;      // the reply's payload after the acknowledgement
  bool leave = false;    // the line returns to the line protocols after this reply
  bool changed = false;  // a LUT memory was written
};

class BinaryTransfer {
 public:
  BinaryAnswer answer(Display& display, const BinaryFrame& frame);

 private:
  struct Session {
    unsigned char type = 0;  // the code of the size request that opened it
    int memory = 0;
    std::string bytes;    // get: what is handed out; set: the N bytes, as far as they came
    size_t received = 0;  // set: the bytes that came so far
  };

  BinaryAnswer start_get(unsigned char type, std::string bytes);
  BinaryAnswer start_set(unsigned char type, int memory, size_t size);
  BinaryAnswer read(unsigned char type, size_t offset, size_t length) const;
  BinaryAnswer write(unsigned char type, size_t offset, std::string_view bytes);
  BinaryAnswer finish_set(Display& display, unsigned char type);

  std::optional<Session> session_;
};

// The phase a frame belongs to, as faults name it: "SIZE", "DATA", "FINAL", "LEAVE", and
// "FRAME" for any other code.
std::string binary_phase(unsigned char code);

}  // namespace sim::serial
