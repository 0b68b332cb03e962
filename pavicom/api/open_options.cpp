/*
 * Unpacks an open's option word by shift and mask into an OpenRequest; DecodeOptions takes the
 * numeric fields itself and hands bits 28 to 30 to DecodeFlags.
 */
#include "open_options.h"

namespace pavicom {
namespace {

int field(uint32_t options, int shift, uint32_t mask) {
  return static_cast<int>((options >> shift) & mask);
}

int baud_of_code(int code) {
  switch (code) {
    case 4:
      return 9600;
    case 5:
      return 19200;
    case 6:
      return 38400;
    case 7:
      return 115200;
    default:
      return 0;
  }
}

}  // namespace

void DecodeFlags(uint32_t options, OpenRequest& request) {
  request.skipDrain = field(options, 28, 1);
  request.noIdMode = field(options, 29, 1);
  // Inverted: a set bit 30 turns the check off, so a word of 0 leaves it on, like the struct's
  // default.
  request.checkBeforeSet = 1 - field(options, 30, 1);
}

OpenRequest DecodeOptions(uint32_t options) {
  OpenRequest request;
  request.displayId = field(options, 0, 0xFF);
  request.retryCount = field(options, 8, 0xFF);
  request.replyTimeout = field(options, 16, 0xFF);
  request.baudRate = baud_of_code(field(options, 24, 7));
  request.bit31Flag = field(options, 31, 1);
  DecodeFlags(options, request);
  return request;
}

}  // namespace pavicom
