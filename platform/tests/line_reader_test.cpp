/*
 * Checks a reader that cuts the bytes of a pipe into lines, each call waiting up to a limit. Bytes
 * after a line end are kept for the next call, and an empty result means that the limit passed or
 * the output ended.
 */
#include "platform/line_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using platform::LineReader;
using platform::UniqueFd;

// A pipe whose read end a LineReader owns; the test writes into the other end.
struct PipeFixture {
  PipeFixture() {
    int fds[2] = {-1, -1};
    // ASSERT_ macros return from the function, which a constructor does not allow, so a failure
    // here is only recorded.
    EXPECT_EQ(::pipe(fds), 0);
    reader = LineReader(UniqueFd(fds[0]));
    writer.reset(fds[1]);
  }
  void write(const std::string& text) { ASSERT_EQ(::write(writer.get(), text.data(), text.size()), ssize_t(text.size())); }

  LineReader reader;
  UniqueFd writer;
};

TEST(LineReader, JoinsPiecesIntoLinesAndKeepsWhatFollows) {
  PipeFixture pipe;
  pipe.write("ab");
  pipe.write("c\nde\nf");
  EXPECT_EQ(pipe.reader.read_line(1s), std::optional<std::string>("abc"));
  EXPECT_EQ(pipe.reader.read_line(1s), std::optional<std::string>("de"));
  EXPECT_EQ(pipe.reader.read_line(20ms), std::nullopt);  // "f" has no line end yet
  pipe.write("g\n");
  EXPECT_EQ(pipe.reader.read_line(1s), std::optional<std::string>("fg"));
}

TEST(LineReader, WaitsForALineThatComesWithinTheLimit) {
  PipeFixture pipe;
  std::thread late([&] {
    std::this_thread::sleep_for(30ms);
    pipe.write("late\n");
  });
  EXPECT_EQ(pipe.reader.read_line(5s), std::optional<std::string>("late"));
  // The thread uses pipe by reference, so it must end before pipe goes out of scope.
  late.join();
}

TEST(LineReader, SilenceEndsAtTheLimit) {
  PipeFixture pipe;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(pipe.reader.read_line(50ms), std::nullopt);
  const auto waited = std::chrono::steady_clock::now() - start;
  // Slightly under the 50 ms limit, to leave room for timer rounding.
  EXPECT_GE(waited, 45ms);
  EXPECT_LT(waited, 2s);
}

TEST(LineReader, EndOfOutputDropsAnUnendedPieceAndStaysEnded) {
  PipeFixture pipe;
  pipe.write("whole\ntail");
  // This is the only write end, so closing it is what lets the reader see the end of the output
  // instead of waiting.
  pipe.writer.reset();
  EXPECT_EQ(pipe.reader.read_line(1s), std::optional<std::string>("whole"));
  EXPECT_EQ(pipe.reader.read_line(1s), std::nullopt);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(pipe.reader.read_line(1s), std::nullopt);  // at once: nothing more can come
  EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
}

}  // namespace
