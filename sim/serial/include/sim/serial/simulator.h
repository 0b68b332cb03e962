#pragma once
// The simulated display line without any I/O: bytes from the line in, the reply bytes out (in
// parts with pauses between them), the displays' state kept across commands, faults applied
// as scripted, and a record of the traffic.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/prng.h"
#include "sim/serial/binary_transfer.h"
#include "sim/serial/binary_wire.h"
#include "sim/serial/commands.h"
#include "sim/serial/display.h"
#include "sim/serial/faults.h"

namespace sim::serial {

// Bytes the display sends after a pause.
struct Chunk {
  std::chrono::milliseconds pause_before{0};
  std::string bytes;
};

struct TrafficEntry {
  enum class Direction { kReceived, kSent };
  Direction direction;
  std::string bytes;  // a received command line (without its line end), or a chunk sent
};

// The traffic as text, one entry a line: "< " and a received command, "> " and bytes sent, with
// CR, LF, backslash and every byte outside 0x20..0x7E written as \r, \n, \\ and \xNN.
std::string format_traffic(const std::vector<TrafficEntry>& traffic);

class DisplaySimulator {
 public:
  explicit DisplaySimulator(Chain chain);

  // Takes bytes as they come from the line. A command ends at CR or LF (an LF right after
  // the CR is part of the same end); empty lines are ignored. After "FIRM0000" the bytes are
  // frames of the binary protocol (binary_transfer.h) until the leave frame. Returns the
  // display's answer.
  std::vector<Chunk> receive(std::string_view bytes);

  void add_fault(Fault fault);
  void clear_faults();
  void set_random_faults(const RandomFaults& faults);

  Chain& chain() { return chain_; }
  const Chain& chain() const { return chain_; }
  const std::vector<TrafficEntry>& traffic() const { return traffic_; }
  // The command lines received so far, without their line ends.
  std::vector<std::string> commands() const;

  // Called after every command that changed a display's state: where the state is published
  // for the simulated instrument (state_publisher.h, sim/display_state.h).
  void set_state_listener(std::function<void(const Chain&)> listener);

 private:
  struct Answer {
    Protocol protocol = Protocol::kLine;
    std::string code;
    int responder_id = 0;
    std::vector<std::string> lines;
  };

  // The line or binary protocol, whichever the line speaks, takes bytes from the front of
  // `bytes`: until the protocol changes, or all of them.
  void receive_lines(std::string_view& bytes, std::vector<Chunk>* chunks);
  void receive_frames(std::string_view& bytes, std::vector<Chunk>* chunks);
  // Follows the chain's binary_display: the binary protocol's state exists while it is set.
  void sync_binary_mode();

  std::vector<Chunk> answer(const std::string& line);
  std::vector<Chunk> answer_frame(const BinaryFrame& frame);
  Answer run_line_command(const std::string& line);
  Answer run_frame_command(const std::string& line);
  // The faults that act on a command (`binary`: a frame of the binary protocol).
  std::vector<Fault> take_faults(const std::string& code, bool binary);
  std::vector<Chunk> deliver(const Answer& answer, const std::vector<Fault>& faults);
  void record_sent(const std::vector<Chunk>& chunks);
  void note_change(bool changed);

  // The display's side of the binary protocol while the line speaks it.
  struct BinaryLine {
    BinaryFrameReader reader;
    BinaryTransfer transfer;
  };

  Chain chain_;
  CommandTable line_table_;
  CommandTable frame_table_;
  std::vector<Fault> faults_;
  std::optional<RandomFaults> random_;
  Prng prng_{};
  std::function<void(const Chain&)> listener_;
  std::string pending_;        // bytes of a command line not ended yet
  bool after_cr_ = false;      // the last byte ended a line with CR
  std::optional<BinaryLine> binary_;
  std::vector<TrafficEntry> traffic_;
};

}  // namespace sim::serial
