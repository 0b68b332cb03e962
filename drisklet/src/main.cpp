// drisklet <mode> [<port> [<text or file> [<type> [<selector>]]]]: finds the display's port,
// sends text commands or runs one binary transfer, and prints the outcome as lines on standard
// output for the caller to parse. The exit status is always 0.
#include <iostream>
#include <string>
#include <vector>

#include "modes.h"
#include "pavisto2_link.h"

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    drisklet::Pavisto2Link text;
    drisklet::BinaryLog log = drisklet::BinaryLog::standard();
    drisklet::Tool tool{text, drisklet::BinaryDevices::system(), log, std::cout};
    drisklet::run_tool(args, tool);
  } catch (const std::exception& failure) {
    // Out of memory: no result line could be made.
    std::cerr << "drisklet: " << failure.what() << "\n";
  }
  return 0;
}
