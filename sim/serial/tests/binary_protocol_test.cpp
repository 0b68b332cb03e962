#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/display_state.h"
#include "sim/serial/binary_transfer.h"
#include "sim/serial/binary_wire.h"
#include "sim/serial/lut_memory.h"
#include "sim/serial/simulator.h"
#include "sim/serial/state_publisher.h"
#include "testsupport/temp_dir.h"

namespace {

using sim::serial::Chunk;
using sim::serial::DisplaySimulator;
using sim::serial::LutKind;
using sim::serial::make_chain;

std::string u16(size_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

// A frame as the host sends it: 0xAA, code, length, payload, checksum.
std::string request(int code, const std::string& payload = {}) {
  std::string frame = {static_cast<char>(0xAA), static_cast<char>(code)};
  frame += u16(payload.size()) + payload;
  frame += static_cast<char>(sim::serial::frame_checksum(frame));
  return frame;
}

std::string ack(int code, const std::string& data = {}) {
  return sim::serial::binary_reply(static_cast<unsigned char>(code), true, data);
}
std::string nack(int code) {
  return sim::serial::binary_reply(static_cast<unsigned char>(code), false);
}

std::string send(DisplaySimulator& display, const std::string& bytes) {
  std::string reply;
  for (const Chunk& chunk : display.receive(bytes)) reply += chunk.bytes;
  return reply;
}

// A display with its line in binary mode.
DisplaySimulator binary_display() {
  DisplaySimulator display(make_chain(1));
  EXPECT_EQ(send(display, "FIRM0000\r\n"), "OK\r\n");
  return display;
}

// A valid 3D-LUT image whose codes count up from `start`, and a 1D image the same way.
std::string counting_image(LutKind kind, unsigned start) {
  const size_t size = sim::serial::lut_image_size(kind);
  std::string image;
  for (size_t k = 0; k + 1 < size; k += 2) image += u16((start + k) % 4096);
  if (kind == LutKind::k3D) image += static_cast<char>(sim::serial::frame_checksum(image));
  return image;
}

// The frames of a set of `image` into memory `memory`, with the check byte the host appends.
std::vector<std::string> set_frames(LutKind kind, int memory, std::string bytes) {
  const bool is3d = kind == LutKind::k3D;
  if (!is3d) bytes += static_cast<char>(sim::serial::frame_checksum(bytes));
  const int type = is3d ? 0x53 : 0x5B;
  std::vector<std::string> frames;
  frames.push_back(
      request(type, is3d ? std::string(1, '\0') + char(memory) : std::string(1, char(memory))));
  for (size_t offset = 0; offset < bytes.size(); offset += 1024) {
    frames.push_back(request(type + 1, u16(offset) + bytes.substr(offset, 1024)));
  }
  frames.push_back(request(type + 2, is3d ? std::string("\0\1", 2) : std::string("\1", 1)));
  return frames;
}

// Runs the set; the reply to every frame but the last must be an ACK. Returns the last reply.
std::string run_set(DisplaySimulator& display, const std::vector<std::string>& frames) {
  for (size_t k = 0; k + 1 < frames.size(); ++k) {
    EXPECT_EQ(static_cast<unsigned char>(send(display, frames[k])[4]), sim::serial::kAckByte) << k;
  }
  return send(display, frames.back());
}

// Reads memory `memory` back with data requests of `chunk` bytes.
std::string run_get(DisplaySimulator& display, int type, int memory, size_t chunk = 1000) {
  const std::string size_reply = send(display, request(type, std::string(1, char(memory)) + "\1"));
  if (size_reply.size() < 8 || static_cast<unsigned char>(size_reply[4]) != sim::serial::kAckByte) {
    return "refused";
  }
  const size_t size =
      static_cast<unsigned char>(size_reply[5]) + 256u * static_cast<unsigned char>(size_reply[6]);
  std::string bytes;
  while (bytes.size() < size) {
    const size_t n = std::min(chunk, size - bytes.size());
    const std::string reply = send(display, request(type + 1, u16(bytes.size()) + u16(n)));
    bytes += reply.substr(5, n);
  }
  EXPECT_EQ(send(display, request(type + 2)), ack(type + 2));
  return bytes;
}

TEST(BinaryProtocol, Firm0000SwitchesTheLineUntilTheLeaveFrame) {
  DisplaySimulator display(make_chain(1));
  EXPECT_EQ(send(display, "FIRM   1\r\n"), "ERR\r\n");
  EXPECT_EQ(send(display, "FIRM????\r\n"), "ERR\r\n");
  EXPECT_FALSE(display.chain().binary_display);
  // The OK comes in the line protocol; the frame right behind the command already is binary.
  EXPECT_EQ(send(display, "FIRM0000\r\n" + request(0x80, "\1")), "OK\r\n" + ack(0x80, u16(48)));
  EXPECT_EQ(display.chain().binary_display, 0u);
  EXPECT_EQ(send(display, "POWR????\r\n"), "");  // text is no frame: ignored
  EXPECT_EQ(send(display, request(0xF0, std::string(1, '\0'))), ack(0xF0));
  EXPECT_FALSE(display.chain().binary_display);
  EXPECT_EQ(send(display, "POWR????\r\n"), "1\r\n");
}

TEST(BinaryProtocol, ASetStoresTheImageThatAGetReadsBack) {
  DisplaySimulator display = binary_display();
  const std::string image3d = counting_image(LutKind::k3D, 5);
  const std::vector<std::string> frames = set_frames(LutKind::k3D, 0, image3d);
  ASSERT_EQ(frames.size(), 31u);  // size, 29 data frames (28 of 1024 bytes, 807), final
  EXPECT_EQ(frames[29].size(), 807u + 7u);
  EXPECT_EQ(send(display, frames[0]), ack(0x53, u16(29479)));
  EXPECT_EQ(run_set(display, {frames.begin() + 1, frames.end()}), ack(0x55));
  EXPECT_EQ(display.chain().displays[0].lut3d_images.at(0), image3d);
  EXPECT_EQ(run_get(display, 0x50, 0), image3d);

  const std::string image1d = counting_image(LutKind::k1D, 9);
  EXPECT_EQ(run_set(display, set_frames(LutKind::k1D, 2, image1d)), ack(0x5D));
  EXPECT_EQ(run_get(display, 0x58, 2, 1024), image1d);
  // Memories not written hold the identity; memory 4 does not exist.
  EXPECT_EQ(run_get(display, 0x58, 0),
            sim::serial::lut_memory(display.chain().displays[0], LutKind::k1D, 1));
  EXPECT_EQ(run_get(display, 0x50, 4), "refused");
}

TEST(BinaryProtocol, ASetTheDisplayCannotTakeIsRefusedAndTheMemoryKept) {
  std::string bad_check = counting_image(LutKind::k3D, 0);
  bad_check.back() = static_cast<char>(bad_check.back() + 1);
  std::string high_code = counting_image(LutKind::k1D, 0);
  high_code[101] = '\x10';  // the high byte of red entry 50: a code above 4095
  struct Case {
    const char* what;
    LutKind kind;
    std::vector<std::string> frames;
  };
  std::vector<Case> cases = {
      {"bad check byte", LutKind::k3D, set_frames(LutKind::k3D, 0, bad_check)},
      {"code above 4095", LutKind::k1D, set_frames(LutKind::k1D, 0, high_code)},
  };
  // A frame left out: every byte must come.
  cases.push_back({"missing chunk", LutKind::k3D,
                   set_frames(LutKind::k3D, 0, counting_image(LutKind::k3D, 1))});
  cases.back().frames.erase(cases.back().frames.begin() + 29);
  for (const Case& c : cases) {
    DisplaySimulator display = binary_display();
    const int final_code = c.kind == LutKind::k3D ? 0x55 : 0x5D;
    EXPECT_EQ(run_set(display, c.frames), nack(final_code)) << c.what;
    EXPECT_TRUE(display.chain().displays[0].lut3d_images.empty()) << c.what;
    EXPECT_TRUE(display.chain().displays[0].lut1d_images.empty()) << c.what;
  }
}

TEST(BinaryProtocol, FramesOutOfPlaceAreRefused) {
  DisplaySimulator display = binary_display();
  const std::string chunk(10, '\1');
  struct Case {
    const char* what;
    std::string frame;
    std::string reply;
  };
  const std::vector<Case> cases = {
      {"data of no transfer", request(0x54, u16(0) + chunk), nack(0x54)},
      {"final of no set", request(0x55, std::string("\0\1", 2)), nack(0x55)},
      {"final of a get ends nothing, acknowledged", request(0x52), ack(0x52)},
      {"unknown code", request(0x61, "\1"), nack(0x61)},
      {"payload of another length", request(0x80, "\1\1"), nack(0x80)},
      {"memory the display lacks", request(0x5B, "\4"), nack(0x5B)},
      {"set opened", request(0x5B, "\1"), ack(0x5B, u16(6145))},
      {"offset not where the last chunk ended", request(0x5C, u16(10) + chunk), nack(0x5C)},
      {"data of the other set type", request(0x54, u16(0) + chunk), nack(0x54)},
      {"in order", request(0x5C, u16(0) + chunk), ack(0x5C)},
      {"chunk above 1024 bytes", request(0x5C, u16(10) + std::string(1025, '\0')), nack(0x5C)},
      {"read of a set", request(0x59, u16(0) + u16(4)), nack(0x59)},
      {"get opened", request(0x80, "\1"), ack(0x80, u16(48))},
      {"read past the end", request(0x81, "\1" + u16(40) + u16(9)), nack(0x81)},
      {"read of nothing", request(0x81, "\1" + u16(0) + u16(0)), nack(0x81)},
      {"model name", request(0x81, "\1" + u16(0) + u16(8)), ack(0x81, std::string("PV-5501\0", 8))},
  };
  for (const Case& c : cases) EXPECT_EQ(send(display, c.frame), c.reply) << c.what;
  // A checksum that does not add up is refused; bytes before a start byte and a header with a
  // length above 2048 are skipped.
  std::string corrupt = request(0x80, "\1");
  corrupt.back() = static_cast<char>(corrupt.back() ^ 1);
  EXPECT_EQ(send(display, corrupt), nack(0x80));
  EXPECT_EQ(send(display, std::string("\x01\x02\xAA\x80\x01\x08", 6) + request(0x80, "\1")),
            ack(0x80, u16(48)));
}

TEST(BinaryProtocol, FaultsActOnTheFramesOfAPhase) {
  const std::string size_request = request(0x80, "\1");
  const std::string answer = ack(0x80, u16(48));
  std::string bad_sum = answer;
  bad_sum.back() = static_cast<char>(bad_sum.back() ^ 0x5A);
  struct Case {
    std::string spec;
    std::vector<Chunk> chunks;
  };
  using namespace std::chrono_literals;
  const std::vector<Case> cases = {
      {"SIZE 1 nack", {{0ms, nack(0x80)}}},
      {"SIZE 1 busy", {{0ms, nack(0x80)}}},  // every refusal is a NACK here
      {"SIZE 1 silence", {}},
      {"* 1 badsum", {{0ms, bad_sum}}},
      {"SIZE 1 drop 2", {{0ms, answer.substr(0, 2) + answer.substr(3)}}},
      {"SIZE 1 split 3 50", {{0ms, answer.substr(0, 3)}, {50ms, answer.substr(3)}}},
      {"SIZE 1 garbage \\x01", {{0ms, "\x01" + answer}}},
      {"SIZE 1 wait", {{0ms, answer}}},  // no WAIT in binary mode
      {"DATA 1 nack", {{0ms, answer}}},  // another phase
  };
  for (const Case& c : cases) {
    DisplaySimulator display = binary_display();
    std::string error;
    const auto fault = sim::serial::parse_fault(c.spec, &error);
    ASSERT_TRUE(fault) << c.spec << ": " << error;
    display.add_fault(*fault);
    const std::vector<Chunk> chunks = display.receive(size_request);
    ASSERT_EQ(chunks.size(), c.chunks.size()) << c.spec;
    for (size_t k = 0; k < chunks.size(); ++k) {
      EXPECT_EQ(chunks[k].bytes, c.chunks[k].bytes) << c.spec << " part " << k;
      EXPECT_EQ(chunks[k].pause_before, c.chunks[k].pause_before) << c.spec << " part " << k;
    }
  }
}

TEST(BinaryProtocol, TheAppliedMemoryIsPublishedForThePanel) {
  testsupport::TempDir dir;
  std::vector<std::string> errors;
  DisplaySimulator display = binary_display();
  display.set_state_listener(sim::serial::DisplayStatePublisher(
      dir.path(), [&](const std::string& e) { errors.push_back(e); }));
  const std::string image = counting_image(LutKind::k3D, 77);
  EXPECT_EQ(run_set(display, set_frames(LutKind::k3D, 1, image)), ack(0x55));
  EXPECT_FALSE(testsupport::file_exists(dir.file("Lut3D.bin")));  // memory 1 is not applied
  EXPECT_EQ(run_set(display, set_frames(LutKind::k3D, 0, image)), ack(0x55));
  EXPECT_EQ(run_set(display, set_frames(LutKind::k1D, 0, counting_image(LutKind::k1D, 3))),
            ack(0x5D));
  sim::DisplayState state;
  std::string error;
  ASSERT_TRUE(sim::read_display_state(dir.path(), &state, &error)) << error;
  // The codes the images hold at a byte offset: (start + offset) % 4096.
  auto code = [](unsigned start, size_t offset) {
    return static_cast<uint16_t>((start + offset) % 4096);
  };
  ASSERT_EQ(state.luts.lut3d.size(), 4913u);
  EXPECT_EQ(state.luts.lut3d[0], (sim::LutEntry{code(77, 0), code(77, 9826), code(77, 19652)}));
  ASSERT_EQ(state.luts.lut1d.size(), 1024u);
  EXPECT_EQ(state.luts.lut1d[1], (sim::LutEntry{code(3, 2), code(3, 2050), code(3, 4098)}));
  EXPECT_TRUE(errors.empty());
}

TEST(BinaryProtocol, TheWhiteBalanceDataHasAMemoryOfItsOwnAndActsUnderTheUserPreset) {
  testsupport::TempDir dir;
  std::vector<std::string> errors;
  DisplaySimulator display(make_chain(1));
  sim::serial::DisplayStatePublisher publisher(dir.path(), [&](const std::string& e) { errors.push_back(e); });
  publisher(display.chain());  // the display as it starts: on, brightness 50, no white balance
  display.set_state_listener(std::move(publisher));
  sim::DisplayState state;
  std::string error;
  ASSERT_TRUE(sim::read_display_state(dir.path(), &state, &error)) << error;
  EXPECT_TRUE(state.power);
  EXPECT_EQ(state.backlight, 0.5);
  EXPECT_TRUE(state.luts.white_balance.empty());

  // The table travels as a 1D-LUT image into memory 16 (the 3D kind has no such memory) and is
  // read back from there; the 1D LUT the display applies stays as it was.
  const std::string table = counting_image(LutKind::k1D, 40);
  EXPECT_EQ(send(display, "FIRM0000\r\n"), "OK\r\n");
  EXPECT_EQ(run_set(display, set_frames(LutKind::k1D, 16, table)), ack(0x5D));
  EXPECT_EQ(run_get(display, 0x58, 16, 1024), table);
  EXPECT_EQ(send(display, request(0x53, std::string("\0\x10", 2))), nack(0x53));
  EXPECT_EQ(send(display, request(0xF0, std::string(1, '\0'))), ack(0xF0));
  ASSERT_TRUE(sim::read_display_state(dir.path(), &state, &error)) << error;
  EXPECT_TRUE(state.luts.white_balance.empty());  // the preset is still "thru"
  EXPECT_TRUE(state.luts.lut1d.empty());

  // The preset "user" puts it in use, any other takes it out; the brightness is the backlight in
  // hundredths, the power the panel's.
  const std::vector<std::pair<std::string, std::string>> commands = {
      {"CTMP  99", "OK"}, {"VLMP  17", "OK"}, {"POWR   0", "OK"}};
  for (const auto& [command, reply] : commands) EXPECT_EQ(send(display, command + "\r\n"), reply + "\r\n");
  ASSERT_TRUE(sim::read_display_state(dir.path(), &state, &error)) << error;
  ASSERT_EQ(state.luts.white_balance.size(), 1024u);
  EXPECT_EQ(state.luts.white_balance[1], (sim::LutEntry{42, 2090, 4138 % 4096}));
  EXPECT_EQ(state.backlight, 0.17);
  EXPECT_FALSE(state.power);
  EXPECT_EQ(send(display, "CTMP   3\r\nVLMP   0\r\n"), "OK\r\nOK\r\n");
  ASSERT_TRUE(sim::read_display_state(dir.path(), &state, &error)) << error;
  EXPECT_TRUE(state.luts.white_balance.empty());
  EXPECT_EQ(state.backlight, 0.01);  // the lowest level the backlight keeps
  EXPECT_TRUE(errors.empty());
}

TEST(BinaryProtocol, RandomFaultsMayActOnFramesLessOftenThanOnCommands) {
  std::optional<sim::serial::RandomFaults> faults = sim::serial::parse_random_faults("3,1000,0");
  ASSERT_TRUE(faults);
  EXPECT_EQ(faults->binary_per_mille, 0);
  EXPECT_FALSE(sim::serial::parse_random_faults("3,10,1001"));
  EXPECT_FALSE(sim::serial::parse_random_faults("3,10,"));
  EXPECT_FALSE(sim::serial::parse_random_faults("3,10,5,5"));
  EXPECT_EQ(sim::serial::parse_random_faults("3,10")->binary_per_mille, std::nullopt);

  // Every command misbehaves, no frame does.
  DisplaySimulator display(make_chain(1));
  display.set_random_faults(*faults);
  int clean = 0;
  for (int k = 0; k < 20; ++k) clean += send(display, "POWR????\r\n") == "1\r\n";
  EXPECT_EQ(clean, 0);
  display.clear_faults();
  EXPECT_EQ(send(display, "FIRM0000\r\n"), "OK\r\n");
  display.set_random_faults(*faults);
  for (int k = 0; k < 20; ++k) EXPECT_EQ(send(display, request(0x80, "\1")), ack(0x80, u16(48))) << k;
}

}  // namespace
