/*
 * Pins the binary protocol's frames byte by byte, from building requests to judging and reading
 * replies. A frame is a start byte, a code, a two-byte payload length with the low byte first, the
 * payload and a checksum, which is the complement of the low byte of the sum before it. FrameValid
 * and IsCompleteFrame judge a buffer by its size, and the reply readers take only a pointer, so
 * they need a buffer that already holds a frame.
 */
#include "binary/frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using drisklet::Bytes;

TEST(Frames, RequestsCarryTheirCodesPayloadsAndChecksums) {
  struct Case {
    const char* what;
    Bytes frame;
    Bytes expected;
  };
  const uint8_t chunk[3] = {1, 2, 3};
  // Payloads differ by type: the identification size request carries 1 although 7 was passed, and
  // the 3D set requests have a byte more than the 1D ones. Offsets and lengths go low byte first,
  // so 0x1234 becomes 34 12 and 1024 becomes 00 04.
  const std::vector<Case> cases = {
      // 0xD3 is the complement of 0xAA + 0x80 + 0x01 + 0x00 + 0x01.
      {"identification size",
       drisklet::size_request(drisklet::kGetIdentification, 7),
       {0xAA, 0x80, 0x01, 0x00, 0x01, 0xD3}},
      {"3D get size, sub 2",
       drisklet::size_request(drisklet::kGetLut3D, 2),
       {0xAA, 0x50, 0x02, 0x00, 0x02, 0x01, 0x00}},
      {"3D get final",
       drisklet::get_final_frame(drisklet::kGetLut3D),
       {0xAA, 0x52, 0x00, 0x00, 0x03}},
      {"1D get data",
       drisklet::get_data_request(drisklet::kGetLut1D, 0x1234, 1024),
       {0xAA, 0x59, 0x04, 0x00, 0x34, 0x12, 0x00, 0x04, 0xAE}},
      {"identification data",
       drisklet::get_data_request(drisklet::kGetIdentification, 0, 48),
       {0xAA, 0x81, 0x05, 0x00, 0x01, 0x00, 0x00, 0x30, 0x00, 0x9E}},
      {"3D set size, sub 1",
       drisklet::size_request(drisklet::kSetLut3D, 1),
       {0xAA, 0x53, 0x02, 0x00, 0x00, 0x01, 0xFF}},
      {"1D set size, sub 1",
       drisklet::size_request(drisklet::kSetLut1D, 1),
       {0xAA, 0x5B, 0x01, 0x00, 0x01, 0xF8}},
      {"3D set data",
       drisklet::set_data_frame(drisklet::kSetLut3D, 1024, chunk, 3),
       {0xAA, 0x54, 0x05, 0x00, 0x00, 0x04, 0x01, 0x02, 0x03, 0xF2}},
      {"3D set final, BIN",
       drisklet::set_final_frame(drisklet::kSetLut3D, 1),
       {0xAA, 0x55, 0x02, 0x00, 0x00, 0x01, 0xFD}},
      {"1D set final, BIN-str",
       drisklet::set_final_frame(drisklet::kSetLut1D, 0),
       {0xAA, 0x5D, 0x01, 0x00, 0x00, 0xF7}},
      {"leave", drisklet::leave_frame(), {0xAA, 0xF0, 0x01, 0x00, 0x00, 0x64}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.frame, c.expected) << c.what;
    EXPECT_EQ(drisklet::FrameValid(c.frame.data(), c.frame.size()), 1) << c.what;
  }
}

TEST(Frames, ValidityTakesTheLengthFieldAndTheSum) {
  const Bytes good = {0x00, 0x50, 0x03, 0x00, 0x06, 0x27, 0x73, 0x0C};  // start byte not tested
  ASSERT_EQ(drisklet::FrameChecksum(good.data(), 7), 0x0C);
  struct Case {
    const char* what;
    Bytes bytes;
    int valid;
    bool complete;
  };
  // Four header bytes, 2049 of payload and a checksum. The checksum is made correct below, so the
  // length is the sole reason to refuse the frame.
  Bytes long_frame(4 + 2049 + 1, 0);
  long_frame[2] = 0x01;
  long_frame[3] = 0x08;  // L = 2049
  long_frame.back() = drisklet::FrameChecksum(long_frame.data(), long_frame.size() - 1);
  Bytes trailing = good;
  trailing.push_back(0x55);
  Bytes bad_sum = good;
  bad_sum.back() ^= 1;
  // The length field decides where the checksum is looked for, so FrameValid ignores the extra
  // 0x55 while IsCompleteFrame wants the exact size. The empty case may pass a null pointer, so
  // the size has to be tested before a byte is read.
  const std::vector<Case> cases = {
      {"valid", good, 1, true},
      {"a byte short", Bytes(good.begin(), good.end() - 1), 0, false},
      {"header only", Bytes(good.begin(), good.begin() + 4), 0, false},
      {"bytes after it: valid, but no reply ends there", trailing, 1, false},
      {"checksum off by one", bad_sum, 0, false},
      {"length above 2048 whatever its checksum", long_frame, 0, false},
      {"nothing", {}, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(drisklet::FrameValid(c.bytes.data(), c.bytes.size()), c.valid) << c.what;
    EXPECT_EQ(drisklet::IsCompleteFrame(c.bytes.data(), c.bytes.size()), c.complete) << c.what;
  }
}

TEST(Frames, RepliesSayAcknowledgementSizeAndData) {
  const Bytes size_reply = {0xAA, 0x53, 0x03, 0x00, 0x06, 0x27, 0x73, 0x0C};
  size_t size = 0;
  EXPECT_FALSE(drisklet::is_nack(size_reply.data()));
  ASSERT_TRUE(drisklet::announced_size(size_reply.data(), &size));
  // After the acknowledgement 06 come 27 73, low byte first: 0x7327 is 29479.
  EXPECT_EQ(size, 29479u);

  const Bytes nack = {0xAA, 0x53, 0x01, 0x00, 0xFE, 0x03};
  EXPECT_TRUE(drisklet::is_nack(nack.data()));
  EXPECT_FALSE(drisklet::announced_size(nack.data(), &size));
  EXPECT_EQ(drisklet::reply_data_length(nack.data()), 0u);

  // With a length of 0 the byte after the header is the checksum, not an acknowledgement, and
  // taking one byte off the length must not go below 0.
  const Bytes empty = {0xAA, 0x53, 0x00, 0x00, 0x02};
  EXPECT_FALSE(drisklet::has_acknowledgement(empty.data()));
  EXPECT_EQ(drisklet::reply_data_length(empty.data()), 0u);
}

}  // namespace
