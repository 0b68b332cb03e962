#pragma once
// The transfer program drisklet, as the run starts it for a binary transfer: BIN mode, one
// image into a LUT memory of the display (set) or out of it (get), with the result it prints.
#include <optional>
#include <string>

#include "run/steps.h"

namespace calibrate {

// Transfer types of the program's command line.
inline constexpr int kSet3D = 83, kSet1D = 91, kGet3D = 80, kGet1D = 88;

struct Transfer {
  int port = 1;      // COM port number
  std::string file;  // the image sent, or the file the image read is written to
  int type = kSet3D;
  int selector = 0;  // the memory of the display
};

// The environment variable through which the transfer program is given a descriptor for its
// progress lines ("frame <k> of <n>"); unset, it writes none.
inline constexpr char kTransferProgressVariable[] = "PVS_TRANSFER_PROGRESS_FD";

// Runs `drisklet BIN <port> <file> <type> <selector>` and returns the result it printed (0:
// done, and the display has left binary mode); with `watcher`, the program's progress lines go
// to it as they come. Throws StepFailed(step) when the program cannot be started, ends
// abnormally or prints no result.
int run_transfer(const Programs& programs, RunLog& log, const std::string& step, const Transfer& transfer,
                 ChildWatcher* watcher = nullptr);

// The result line a transfer printed: the whole first line one decimal number.
std::optional<int> parse_transfer_result(const std::string& out);

// What a result of a binary transfer means.
std::string transfer_code_meaning(int code);

// True when a transfer that ended with `code` may have left the display in binary mode: the
// program could not say that it left binary mode again, and it did send "FIRM0000" (a refusal
// of it may be a reply spoilt on the line after the display took it).
bool may_remain_in_binary_mode(int code);

}  // namespace calibrate
