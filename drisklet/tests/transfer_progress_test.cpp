// The progress lines a transfer writes for a program that asks for them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "binary/transfer_progress.h"
#include "testsupport/scoped_env.h"

namespace {

std::string drain(int fd) {
  std::string text;
  char buffer[256];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  return text;
}

TEST(TransferProgress, FrameLinesGoOnlyToADescriptorAskedFor) {
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
  const std::string writer = std::to_string(fds[1]);
  for (const std::optional<std::string>& refused : {std::optional<std::string>{}, std::optional<std::string>{""},
                                                     std::optional<std::string>{"2"}, std::optional<std::string>{"x"},
                                                     std::optional<std::string>{writer + "x"}}) {
    const testsupport::ScopedEnv env(drisklet::kTransferProgressVariable, refused);
    drisklet::report_transfer_progress(1024, 3000);
  }
  EXPECT_EQ(drain(fds[0]), "");
  {
    const testsupport::ScopedEnv env(drisklet::kTransferProgressVariable, writer);
    drisklet::report_transfer_progress(1024, 3000);
    drisklet::report_transfer_progress(3000, 3000);  // the last frame is a partial one
  }
  EXPECT_EQ(drain(fds[0]), "frame 1 of 3\nframe 3 of 3\n");

  // A reader that is gone costs the line, not the program (no SIGPIPE).
  ::close(fds[0]);
  const testsupport::ScopedEnv env(drisklet::kTransferProgressVariable, writer);
  drisklet::report_transfer_progress(2048, 3000);
  ::close(fds[1]);
  drisklet::report_transfer_progress(2048, 3000);  // nor a descriptor that is closed
  SUCCEED();
}

}  // namespace
