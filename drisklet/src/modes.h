#pragma once
// The tool's modes: find the display's port ("Check"), send text commands ("Set",
// "SetMultiLine"), read a text reply ("Get", "GetMultiLine"), or run one binary transfer
// ("BIN", "BIN-str"). Each run prints its outcome as lines on the output.
#include <ostream>
#include <string>
#include <vector>

#include "binary/binary_log.h"
#include "binary/binary_port.h"
#include "text_link.h"

namespace drisklet {

// The result lines of the tool besides the library's own codes.
enum ResultCode : int {
  kDone = 0,        // transfer done and binary mode left
  kNoPort = -1,     // Check: no COM port; other modes: the port cannot be opened
  kNoDisplay = -2,  // Check: ports found, none answered
  kCommandFileUnreadable = 20,
  kBinaryPortUnopened = 21,
  kOutputFileNotCreated = 22,
  kGetFailed = 23,  // the get failed or brought no data
  kSetFailed = 24,
  kInputFileUnreadable = 25,
  kUnknownType = 26,
  kLeaveFailed = 27,  // transfer done, but leaving binary mode or closing the port failed
  kUnknownMode = 50,
};

// Option words for the library: baud code 6 (38400); "Check" adds ID 0, 2 retries and a
// reply time-out of 3 s.
inline constexpr unsigned kBaudCode38400 = 6u << 24;
inline constexpr unsigned kCheckOptions = kBaudCode38400 | (3u << 16) | (2u << 8);
inline constexpr unsigned kModeOptions = kBaudCode38400;

// What a run reaches the world through.
struct Tool {
  TextLink& text;        // the second display-control library
  BinaryDevices binary;  // the binary port's devices and clock
  BinaryLog& log;        // "Binary.txt"
  std::ostream& out;     // the result lines
};

// Runs the mode that `args` (the arguments after the program name) asks for and prints its
// result lines; every run ends in a result line.
void run_tool(const std::vector<std::string>& args, Tool& tool);

}  // namespace drisklet
