#pragma once
// The command line: mode, COM port number, command text or file, transfer type, selector.
// Arguments are used by position; a missing one counts as empty. Numbers are read as the
// leading decimal integer of their text ("12abc" is 12, "" and "x" are 0), limited to the range
// of int.
#include <string>
#include <vector>

namespace drisklet {

struct Arguments {
  std::string mode;  // "Check", "Set", "SetMultiLine", "Get", "GetMultiLine", "BIN", "BIN-str"
  std::string port;  // the COM port number
  std::string text;  // command text, command file or data file
  std::string type;  // transfer type: 80, 88, 128 (get), 83, 91 (set)
  std::string sub;   // the transfer's selector byte
};

// argv[1..] by position.
Arguments parse_arguments(const std::vector<std::string>& args);

int leading_int(const std::string& text);

}  // namespace drisklet
