#pragma once
// What an open asks for: the port, the protocol, the handle's settings and the caller's cancel
// flag, from the option word of PVSIF_Open / PVSIF_OpenEx or the arguments of PVSIF_OpenIF.
#include <cstdint>
#include <string>

namespace pavicom {

struct OpenRequest {
  std::string text1;
  std::string text2;
  int newProtocol = 0;
  int displayId = 0;      // 0..255
  int retryCount = 0;     // 0: the Retry setting
  int replyTimeout = 0;   // seconds; 0: the Timeout setting
  int baudRate = 0;       // 0: the BaudRate setting
  int bit31Flag = 0;      // kept, not used
  int noIdMode = 0;
  int skipDrain = 0;
  int checkBeforeSet = 1;
  const int* cancelFlag = nullptr;
};

// Bits 28 to 30, which both kinds of open read from the option word.
void DecodeFlags(uint32_t options, OpenRequest& request);
// The whole option word of PVSIF_Open / PVSIF_OpenEx: ID (bits 0-7), retries (8-15), time-out
// (16-23), baud code (24-26: 4 9600, 5 19200, 6 38400, 7 115200, else the setting), the flags
// and bit 31.
OpenRequest DecodeOptions(uint32_t options);

}  // namespace pavicom
