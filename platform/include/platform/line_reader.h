#pragma once
// Whole lines from a descriptor that may stay silent (a child program's standard output through
// a pipe): each call waits for the next line no longer than it is told to.
#include <chrono>
#include <optional>
#include <string>

#include "platform/unique_fd.h"

namespace platform {

class LineReader {
 public:
  LineReader() = default;
  explicit LineReader(UniqueFd fd) : fd_(std::move(fd)) {}

  // The next line without its '\n'. None when no whole line came within `limit`, or when the
  // output has ended (a last piece without a line end is dropped then, and the descriptor closed).
  std::optional<std::string> read_line(std::chrono::milliseconds limit);

 private:
  UniqueFd fd_;
  std::string buffered_;
};

}  // namespace platform
