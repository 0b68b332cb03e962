// The transfers against the simulated display without a terminal: every pause on a manual
// clock, every silence at once.
#include "binary/transfer.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "binary_fixture.h"
#include "identification.h"
#include "sim/serial/lut_memory.h"

namespace {

using namespace std::chrono_literals;
using drisklet::Bytes;
using drisklet_test::BinaryFixture;
using drisklet_test::bytes_of;
using drisklet_test::text_of;

// A 3D-LUT image (with its check byte) or 1D-LUT image whose codes count up from `start`.
std::string counting_image(size_t size, unsigned start) {
  // Each code takes 12 bits in two bytes, low byte first, and grows by 2 because k does. From
  // start 11 the codes are 11, 13, 15, so the image begins 0B 00 0D 00.
  std::string image;
  for (size_t k = 0; k + 1 < size; k += 2) {
    const unsigned code = (start + static_cast<unsigned>(k)) % 4096;
    image += static_cast<char>(code & 0xFF);
    image += static_cast<char>(code >> 8);
  }
  // Only an odd size leaves a byte over: 29479 gives 14739 codes and one check byte over them,
  // while 6144 gives 3072 codes and none.
  if (image.size() < size) {
    image += static_cast<char>(
        drisklet::FrameChecksum(reinterpret_cast<const uint8_t*>(image.data()), image.size()));
  }
  return image;
}

// A port that answers each frame written with the next reply of a script and hands the bytes
// out one read at a time; a read finds nothing at once when they are out.
class ScriptedReplyPort : public platform::SerialPort {
 public:
  explicit ScriptedReplyPort(std::deque<std::string> replies) : replies_(std::move(replies)) {}
  void set_timeouts(const platform::SerialTimeouts&) override {}
  size_t read(void* buffer, size_t size) override {
    ++reads;
    // Returning 0 stands for a read that timed out, without any real waiting.
    if (incoming_.empty() || size == 0) return 0;
    *static_cast<char*>(buffer) = incoming_.front();
    // One byte per read makes the read count tell exactly where the reader stopped.
    incoming_.erase(0, 1);
    return 1;
  }
  size_t write(const void*, size_t size) override {
    // The reply is ready as soon as the frame is written, whatever the frame holds. Once the
    // script has run out, further frames meet silence.
    if (!replies_.empty()) {
      incoming_ += replies_.front();
      replies_.pop_front();
    }
    return size;
  }
  // Bytes left from an earlier reply are lost here, as on a real port, but replies still in the
  // script stay.
  void purge_input() override { incoming_.clear(); }
  void purge_output() override {}

  // Counts each call, also those that find nothing, so a reply that ends in silence costs one read
  // more than its bytes.
  int reads = 0;

 private:
  std::deque<std::string> replies_;
  std::string incoming_;
};

// Adds to the binary fixture a scripted port, for replies the simulated display would not give,
// and helpers that read back the frames and the log.
class TransferTest : public BinaryFixture {
 protected:
  // The port over a scripted display instead of the simulated one.
  drisklet::BinaryPort& open_scripted(std::deque<std::string> replies) {
    drisklet::BinaryDevices d = devices();
    // The script is captured by value, so each opening starts again from its first reply.
    d.open_port = [this, replies](const std::string&, int) {
      auto port = std::make_unique<ScriptedReplyPort>(replies);
      // A plain pointer for looking at the read count. The port itself belongs to the result and
      // then to the BinaryPort, so the pointer is good only until that one is replaced.
      scripted_ = port.get();
      platform::SerialOpenResult result;
      result.error = platform::SerialOpenError::kNone;
      result.port = std::move(port);
      return result;
    };
    // This replaces the port of an earlier call, so a reference returned before must not be used
    // any more.
    port_ = std::make_unique<drisklet::BinaryPort>(log_, d);
    EXPECT_EQ(port_->OpenBinaryPort(1), 1);
    return *port_;
  }
  // The codes of the frames the display received.
  std::vector<int> codes_received() const {
    // The code is the second byte of a frame, after the leading AA.
    std::vector<int> codes;
    for (const std::string& frame : frames_received())
      codes.push_back(static_cast<unsigned char>(frame[1]));
    return codes;
  }
  bool logged(const std::string& text) const { return log_text().find(text) != std::string::npos; }
  // A get or a set of `type` (selector 0, final value 1) with a fresh buffer.
  static int transfer(drisklet::BinaryPort& port, int type, size_t* length) {
    // The buffer is dropped on return, so this helper suits tests that look only at the result,
    // the length, the frames and the log.
    drisklet::TransferBuffer buffer = drisklet::make_transfer_buffer();
    return drisklet::is_set_type(type) ? drisklet::SetData(port, buffer, *length, type, 0, 1)
                                       : drisklet::GetData(port, buffer, *length, type, 0);
  }

  ScriptedReplyPort* scripted_ = nullptr;
};

TEST_F(TransferTest, ASetOfA3DImageGoesIn29DataFramesAndTheDisplayHoldsIt) {
  drisklet::BinaryPort& port = open_port();
  const std::string image = counting_image(29479, 11);
  drisklet::TransferBuffer buffer = drisklet::make_transfer_buffer();
  std::copy(image.begin(), image.end(), buffer.begin());
  size_t length = 0;
  ASSERT_EQ(drisklet::SetData(port, buffer, length, 0x53, 0, 1), 1) << log_text();
  EXPECT_EQ(length, 29479u);
  const std::vector<std::string> frames = frames_received();
  // 29479 bytes are 28 blocks of 1024 and a rest of 807, which makes 29 data frames. The size
  // request before them and the final frame after them give 31.
  ASSERT_EQ(frames.size(), 31u);
  EXPECT_EQ(frames[0], text_of(drisklet::size_request(drisklet::kSetLut3D, 0)));
  // The 7 extra bytes are the five of any frame (AA, code, two length bytes, checksum) and two
  // more in the payload ahead of the image data.
  for (size_t k = 1; k <= 28; ++k) EXPECT_EQ(frames[k].size(), 1024u + 7u) << k;
  EXPECT_EQ(frames[29].size(), 807u + 7u);
  EXPECT_EQ(frames[30], text_of(drisklet::set_final_frame(drisklet::kSetLut3D, 1)));
  EXPECT_EQ(simulator_.chain().displays[0].lut3d_images.at(0), image);
  // The pauses of the protocol: 500 ms after opening, 100 ms before each frame and each reply.
  EXPECT_EQ(clock_.slept(), 500ms + 31 * 200ms);
  EXPECT_EQ(baud_, 38400);
  EXPECT_EQ(log_text(), "");
}

TEST_F(TransferTest, GetsReadWhatTheDisplayHolds) {
  sim::serial::Display& display = simulator_.chain().displays[0];
  const std::string lut3d = counting_image(29479, 5);
  const std::string lut1d = counting_image(6144, 9);
  sim::serial::store_lut_memory(display, sim::serial::LutKind::k3D, 2, lut3d);
  sim::serial::store_lut_memory(display, sim::serial::LutKind::k1D, 0, lut1d);
  const std::string identification = drisklet_test::first_display_identification();
  struct Case {
    int type;
    int sub;
    std::string expected;
    std::vector<int> codes;  // of the frames sent
  };
  // The 1D image of 6144 bytes needs six requests of 1024, hence six times 0x59 between the size
  // request 0x58 and the final frame 0x5A. An empty list means that the codes are not compared.
  const std::vector<Case> cases = {
      {0x50, 2, lut3d, {}},
      {0x58, 0, lut1d, {0x58, 0x59, 0x59, 0x59, 0x59, 0x59, 0x59, 0x5A}},
      {0x80, 9, identification, {0x80, 0x81}},  // no selector, no final frame
  };
  drisklet::BinaryPort& port = open_port();
  for (const Case& c : cases) {
    simulator_.clear_faults();
    // All cases share one port and the frames pile up, so only those after this mark belong to the
    // current case.
    const size_t before = frames_received().size();
    drisklet::TransferBuffer buffer = drisklet::make_transfer_buffer();
    // The fill value shows a write past the received size, which a buffer of zeros could hide.
    buffer.assign(buffer.size(), 0x77);
    size_t length = 0;
    ASSERT_EQ(drisklet::GetData(port, buffer, length, c.type, c.sub), 1) << c.type << log_text();
    ASSERT_EQ(length, c.expected.size()) << c.type;
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<long>(length)), c.expected);
    EXPECT_EQ(buffer[length], 0x77) << "the bytes past the size stay as they were";
    if (!c.codes.empty()) {
      const std::vector<int> codes = codes_received();
      EXPECT_EQ(std::vector<int>(codes.begin() + static_cast<long>(before), codes.end()), c.codes);
    }
  }
  // Frame 0 is the size request of the first case, so frame 1 is its first data request.
  EXPECT_EQ(frames_received()[1],
            text_of(drisklet::get_data_request(drisklet::kGetLut3D, 0, 1024)));
}

// The final frame has the code of the size request plus 2, as in 0x53 and 0x55. Type 0x80 has no
// final frame, so there the refused size request is the only one sent.
TEST_F(TransferTest, ANackToTheSizeRequestSkipsTheDataButNotTheFinalFrame) {
  struct Case {
    int type;
    std::vector<int> codes;
    std::string message;
  };
  // The dumps show the whole reply. Its payload FE is the NACK, and the last byte is the
  // complement of the sum of the others: AA+53+01+00+FE is 1FC, and FC inverted is 03.
  const std::vector<Case> cases = {
      {0x53, {0x53, 0x55}, "SetData error. get size recv NACK error. Buff =  AA 53 01 00 FE 03\n"},
      {0x5B, {0x5B, 0x5D}, "SetData error. get size recv NACK error. Buff =  AA 5B 01 00 FE FB\n"},
      {0x58, {0x58, 0x5A}, "GetData error. get size recv NACK error. Buff =  AA 58 01 00 FE FE\n"},
      {0x80, {0x80}, "GetData error. get size recv NACK error. Buff =  AA 80 01 00 FE D6\n"},
  };
  for (const Case& c : cases) {
    simulator_.clear_faults();
    fault("SIZE 1 nack");
    drisklet::BinaryPort& port = open_port();
    const size_t before = codes_received().size();
    // Starting from 99 proves that a failed transfer sets the length to 0 instead of leaving it
    // alone.
    size_t length = 99;
    EXPECT_EQ(transfer(port, c.type, &length), 0) << c.type;
    EXPECT_EQ(length, 0u) << c.type;
    const std::vector<int> codes = codes_received();
    EXPECT_EQ(std::vector<int>(codes.begin() + static_cast<long>(before), codes.end()), c.codes)
        << c.type;
    // The log grows from case to case, so the message is searched for and not compared with the
    // whole text.
    EXPECT_TRUE(logged(c.message)) << log_text();
  }
}

TEST_F(TransferTest, AFailedDataPhaseEndsTheTransferWithItsDumpInTheLog) {
  struct Case {
    std::string fault;
    std::string message;
  };
  // The good reply would be AA 54 01 00 06 FA. The bad sum puts A0 in place of FA, the drop takes
  // out byte 4 (the 06, counted from 0), and silence leaves nothing to dump. A missing or cut
  // reply is reported as a checksum error too.
  const std::vector<Case> cases = {
      {"DATA 1 badsum",
       "SetData error. send binary recv checksum error. Buff =  AA 54 01 00 06 A0\n"},
      {"DATA 1 nack", "SetData error. send binary recv NACK error. Buff =  AA 54 01 00 FE 02\n"},
      {"DATA 1 drop 4", "SetData error. send binary recv checksum error. Buff =  AA 54 01 00 FA\n"},
      {"DATA 1 silence", "SetData error. send binary recv checksum error. Buff = \n"},
  };
  for (const Case& c : cases) {
    simulator_.clear_faults();
    drisklet::BinaryPort& port = open_port();
    drisklet::TransferBuffer buffer = drisklet::make_transfer_buffer();
    size_t length = 0;
    fault(c.fault);
    const size_t before = codes_received().size();
    EXPECT_EQ(drisklet::SetData(port, buffer, length, 0x53, 0, 0), 0) << c.fault;
    EXPECT_EQ(length, 0u);
    const std::vector<int> codes = codes_received();
    // One data frame of the 29 goes out, then the final frame: the first failure stops the data
    // but still closes the transfer.
    EXPECT_EQ(std::vector<int>(codes.begin() + static_cast<long>(before), codes.end()),
              (std::vector<int>{0x53, 0x54, 0x55}))
        << c.fault;
    EXPECT_TRUE(logged(c.message)) << c.fault << "\n" << log_text();
  }
}

TEST_F(TransferTest, ASilentDisplayIsWaitedForThroughEveryPass) {
  drisklet::BinaryPort& port = open_port();
  fault("DATA 1 silence");
  drisklet::TransferBuffer buffer = drisklet::make_transfer_buffer();
  size_t length = 0;
  // Measured from here, the 500 ms pause after opening stays out of the sum, which comes to 11400
  // ms.
  const auto start = clock_.slept();
  EXPECT_EQ(drisklet::GetData(port, buffer, length, 0x80, 0), 0);
  // Size exchange: 200 ms. Data request: 100 ms, then 11 passes of 100 ms with 1000 ms between.
  EXPECT_EQ(clock_.slept() - start, 200ms + 100ms + 11 * 100ms + 10 * 1000ms);
  // Each log entry begins with a prefix of 21 characters, which is skipped here.
  EXPECT_EQ(log_text().substr(21), "GetData error. get binary recv checksum error. Buff = \n");
}

// These frames are well formed, so it is their payload that fails: an acknowledgement without a
// size, or with less data than announced. A frame with no payload at all counts as a checksum
// error.
TEST_F(TransferTest, RepliesThatLackWhatTheirPhaseNeedsFailClearly) {
  auto reply = [](const Bytes& payload, uint8_t code) {
    return text_of(drisklet::make_frame(code, payload));
  };
  struct Case {
    std::deque<std::string> replies;
    int type;
    std::string message;
  };
  // In the second case the size reply 06 30 00 announces 0x0030 = 48 bytes, but the data reply
  // brings only 2 after its 06.
  const std::vector<Case> cases = {
      {{reply({0x06}, 0x80)},
       0x80,
       "GetData error. get size recv length error. Buff =  AA 80 01 00 06 CE\n"},
      {{reply({0x06, 0x30, 0x00}, 0x80), reply({0x06, 1, 2}, 0x81)},
       0x80,
       "GetData error. get binary recv length error. Buff =  AA 81 03 00 06 01 02 C8\n"},
      {{reply({}, 0x53)},
       0x53,
       "SetData error. get size recv checksum error. Buff =  AA 53 00 00 02\n"},
      {{reply({0x06}, 0x5B)},
       0x5B,
       "SetData error. get size recv length error. Buff =  AA 5B 01 00 06 F3\n"},
  };
  for (const Case& c : cases) {
    drisklet::BinaryPort& port = open_scripted(c.replies);
    size_t length = 0;
    EXPECT_EQ(transfer(port, c.type, &length), 0) << c.message;
    EXPECT_TRUE(logged(c.message)) << log_text();
  }
}

TEST_F(TransferTest, AReplyEndsWithItsFrameOrWhenTheLineGoesQuiet) {
  // An acknowledgement with a size, low byte first: 27 73 is 0x7327 = 29479. With four bytes
  // before the payload and the checksum after it, the frame is 8 bytes long.
  const std::string frame = text_of(drisklet::make_frame(0x50, {0x06, 0x27, 0x73}));
  struct Case {
    const char* what;
    std::string incoming;
    size_t count;
    int reads;  // a read that finds nothing ends the reply
  };
  // A complete frame takes 8 reads and leaves "more" unread. Without a valid frame one empty read
  // ends the reply: 7 bytes take 8 reads, 8 bytes take 9. A full buffer ends it at 2048 without
  // that extra read.
  const std::vector<Case> cases = {
      {"a frame and more: taken when complete", frame + "more", frame.size(),
       static_cast<int>(frame.size())},
      {"no frame: read until quiet", frame.substr(0, 5) + "xx", 7, 8},
      {"a bad checksum: read until quiet", frame.substr(0, 7) + "\x01", 8, 9},
      {"longer than the buffer: cut", std::string(3000, 'x'), 2048, 2048},
  };
  for (const Case& c : cases) {
    drisklet::BinaryPort& port = open_scripted({c.incoming});
    // Any frame would do here; writing one is what makes the scripted port release its reply.
    port.WriteFrame(drisklet::leave_frame());
    drisklet::Reply reply;
    EXPECT_EQ(port.ReadReply(reply, 10), c.count) << c.what;
    EXPECT_EQ(reply.count, c.count) << c.what;
    EXPECT_EQ(scripted_->reads, c.reads) << c.what;
    EXPECT_EQ(std::string(reply.bytes.begin(), reply.bytes.begin() + static_cast<long>(c.count)),
              c.incoming.substr(0, c.count))
        << c.what;
  }
}

TEST_F(TransferTest, TypesOfTheOtherDirectionAreRefusedBeforeAnythingIsSent) {
  drisklet::BinaryPort& port = open_port();
  drisklet::TransferBuffer buffer = drisklet::make_transfer_buffer();
  // A value other than 0, so that the check below sees the length being cleared.
  size_t length = 5;
  EXPECT_EQ(drisklet::GetData(port, buffer, length, 0x53, 0), 0);
  EXPECT_EQ(drisklet::SetData(port, buffer, length, 0x50, 0, 1), 0);
  EXPECT_EQ(length, 0u);
  EXPECT_TRUE(frames_received().empty());
  const std::string text = log_text();
  // Two entries, each a prefix of 21 characters and a message of 37. The size must be right before
  // the text is cut at fixed places below.
  ASSERT_EQ(text.size(), 2 * 21 + 37 + 37) << text;
  EXPECT_EQ(text.substr(21, 37), "GetData Error. getType is undefined.\n");
  EXPECT_EQ(text.substr(21 + 37 + 21), "SetData Error. setType is undefined.\n");
}

TEST_F(TransferTest, AFrameNotWrittenInFullEndsThePhase) {
  // Four bytes are fewer than either frame needs: the size request has 7 and the leave frame 6.
  drisklet::BinaryPort& port = open_port(/*write_limit=*/4);
  drisklet::TransferBuffer buffer = drisklet::make_transfer_buffer();
  size_t length = 0;
  EXPECT_EQ(drisklet::SetData(port, buffer, length, 0x53, 0, 1), 0);
  EXPECT_EQ(drisklet::LeaveBinary(port), 0);
  // The port is closed even though the leave frame did not get through.
  EXPECT_FALSE(port.is_open());
  const std::string text = log_text();
  // With no reply to show, the dump holds the frame that was to be sent.
  EXPECT_NE(text.find("SetData error. get size send error. Buff =  AA 53 02 00 00 00 00\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("LeaveBinary send error. Buff =  AA F0 01 00 00 64\n"), std::string::npos)
      << text;
}

TEST_F(TransferTest, LeavingBinaryModeClosesThePortEvenWhenRefused) {
  drisklet::BinaryPort& port = open_port();
  EXPECT_EQ(drisklet::LeaveBinary(port), 1);
  EXPECT_FALSE(port.is_open());
  EXPECT_FALSE(simulator_.chain().binary_display);

  // Opening again replaces the first port, so `port` must not be used from here on.
  drisklet::BinaryPort& refused = open_port();
  fault("LEAVE 1 nack");
  EXPECT_EQ(drisklet::LeaveBinary(refused), 0);
  EXPECT_FALSE(refused.is_open());
  EXPECT_EQ(log_text().substr(21), "LeaveNinary recv NACK error. Buff =  AA F0 01 00 FE 66\n");
  // Nothing to close: the close fails.
  EXPECT_EQ(drisklet::LeaveBinary(refused), 0);
  EXPECT_NE(log_text().find("CloseHandle error.\n"), std::string::npos);
}

}  // namespace
