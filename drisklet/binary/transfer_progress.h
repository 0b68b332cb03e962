#pragma once
// Progress of a binary transfer for a program that starts drisklet and wants to show how far it
// is: when the environment variable PVS_TRANSFER_PROGRESS_FD names an open descriptor (3 or
// more; standard output stays the result's), each data frame acknowledged writes the line
// "frame <k> of <n>" to it. Unset (the default), nothing is written anywhere.
#include <cstddef>

namespace drisklet {

inline constexpr char kTransferProgressVariable[] = "PVS_TRANSFER_PROGRESS_FD";

// Reports that `done` of `total` data bytes have travelled (frames of at most kMaxChunk bytes).
void report_transfer_progress(size_t done, size_t total);

}  // namespace drisklet
