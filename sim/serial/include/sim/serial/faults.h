#pragma once
// Misbehaviour on demand: a fault acts on the next matching commands (or on every one) and
// changes what the display answers or how the answer's bytes travel.
//
// Script text, one fault per line ('#' starts a comment):
//   <command|*> <times> <kind> [arguments]
// times: how many matching commands it acts on, 0 for every one. Kinds and arguments:
//   wait [lines [pause-ms]]   WAIT lines before the answer (default 1, no pause after each)
//   busy                      ">error:busy" instead of the answer
//   locked | unselected | error | timeout
//                             LOCKED / UNSELECTED / ERR / TIMEOUT instead of the answer
//   errortext                 ">error" instead of the answer
//   reply <text>              <text> instead of the answer (the rest of the line)
//   silence                   no answer
//   garbage <text>            <text> sent before the answer
//   high <position> [byte]    a byte (default 0xB0) put into the answer at <position>
//   nolf                      the answer's last LF left out
//   split <position> <ms>     the answer sent in two parts with a pause between them
//   drop <position>           the byte at <position> of the answer left out
//   trailing <text>           more lines after the answer ('|' separates them)
//   nack                      a refusal instead of the answer: NACK in binary mode, ERR
//                             (a frame on the framed protocol) in the line protocols
//   badsum                    binary protocol: the answer's checksum byte wrong
// In every <text> \r, \n, \\ and \xNN stand for CR, LF, a backslash and any byte. A position
// past the end of the answer means its last byte. A command that gets a replacing fault
// (busy .. silence, nack) is not carried out.
//
// In binary mode <command> names the phase of a frame: SIZE, DATA, FINAL, LEAVE (FRAME: any
// other frame). There every replacing kind but silence answers NACK, and wait, nolf and
// trailing do nothing.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim::serial {

enum class FaultKind {
  kWait,
  kBusy,
  kLocked,
  kUnselected,
  kError,
  kErrorText,
  kTimeout,
  kReply,
  kSilence,
  kGarbage,
  kHighByte,
  kNoLineFeed,
  kSplit,
  kDrop,
  kTrailing,
  kNack,
  kBadChecksum,
};

struct Fault {
  std::string command;  // the 4-letter code (or ASCII word) it applies to; empty: any command
  int times = 1;        // matching commands it still acts on; 0: every one
  FaultKind kind = FaultKind::kSilence;
  std::string text;     // kReply, kGarbage, kTrailing ('|' between lines)
  size_t position = 0;  // kHighByte, kSplit, kDrop
  int count = 1;        // kWait: WAIT lines; kHighByte: the byte value
  std::chrono::milliseconds pause{0};  // kWait: after each WAIT; kSplit: between the parts
};

// True for the kinds that answer in place of the display.
bool replaces_answer(FaultKind kind);

// One line of a script; nothing with `*error` set when it is not a fault.
std::optional<Fault> parse_fault(std::string_view line, std::string* error);
// A whole script; false with `*error` naming the line when one is not a fault.
bool parse_fault_script(std::string_view text, std::vector<Fault>* faults, std::string* error);

// Faults now and then: before each command, with probability per_mille / 1000, one of `kinds`
// (drawn evenly) acts on that command once, at a random position. The draws follow `seed`.
// Frames of the binary protocol draw with binary_per_mille (per_mille when not given): a
// transfer fails on a single fault in any of its thirty-odd frames, so a line that misbehaves
// now and then may misbehave less often there. In binary mode a busy reply answers NACK, a WAIT
// does nothing and a dropped byte spoils the reply frame.
struct RandomFaults {
  uint64_t seed = 1;
  int per_mille = 0;
  std::optional<int> binary_per_mille;
  std::vector<FaultKind> kinds{FaultKind::kBusy, FaultKind::kWait, FaultKind::kDrop};
};

// "SEED,PERMILLE[,BINARYPERMILLE]" as the program takes it; nothing when malformed.
std::optional<RandomFaults> parse_random_faults(std::string_view text);

}  // namespace sim::serial
