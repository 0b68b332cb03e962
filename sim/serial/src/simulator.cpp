/*
 * Answers incoming bytes the way a chain of displays would, and returns the answer as chunks with
 * pauses. receive() hands the bytes to a text line collector or to a binary frame reader, as
 * chain_.binary_display says, and can change between them within one call. A complete command is
 * logged in traffic_ and matched against the injected faults, then run by a handler or answered by
 * a replacing fault. Other faults reshape the answer's bytes before they are logged as sent.
 * Handlers work directly on chain_, and the listener hears of a change before the answer is
 * returned.
 */
#include "sim/serial/simulator.h"

#include <algorithm>

#include "sim/serial/wire.h"

namespace sim::serial {
namespace {

// A command line longer than this is cut; the display still answers it (with an error).
constexpr size_t kMaxCommandLine = 1024;
// Fixed, so the seed alone decides which generator set_random_faults() sets up.
constexpr uint64_t kRandomFaultStream = 0x5e5a;

// Looks at the first character alone, so a malformed "+" line is still answered in the framed
// form.
bool is_framed(const std::string& line) { return !line.empty() && line[0] == '+'; }

// The lines a replacing fault answers with.
std::vector<std::string> fault_lines(const Fault& fault, Protocol protocol, int responder_id,
                                     const std::string& code) {
  // A kind without a case gives no lines; deliver() can still send WAIT lines, garbage or trailing
  // lines for other faults on the same command.
  switch (fault.kind) {
    case FaultKind::kBusy:
      return {">error:busy"};
    case FaultKind::kErrorText:
      return {">error"};
    case FaultKind::kReply:
      return {fault.text};
    case FaultKind::kLocked:
      return {status_line(protocol, "LOCKED", responder_id, code)};
    case FaultKind::kUnselected:
      return {status_line(protocol, "UNSELECTED", responder_id, code)};
    case FaultKind::kError:
    case FaultKind::kNack:
      return {status_line(protocol, "ERR", responder_id, code)};
    case FaultKind::kTimeout:
      return {status_line(protocol, "TIMEOUT", responder_id, code)};
    default:
      return {};
  }
}

// Empty pieces are kept: "a||b" split at '|' gives "a", "" and "b", and an empty text gives one
// empty line. At the last piece end is npos, and substr() limits the huge length to what is left.
void split_lines(const std::string& text, char separator, std::vector<std::string>* lines) {
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    lines->push_back(text.substr(start, end - start));
    if (end == std::string::npos) return;
    start = end + 1;
  }
}

// Puts the answer's bytes on the line as the faults say: bytes inserted and dropped, a text's
// last LF left out, the bytes split in two parts with a pause between them.
void add_body(std::string body, std::chrono::milliseconds pause, const std::vector<Fault>& faults,
              bool text, std::vector<Chunk>* chunks) {
  // The split is only remembered in the loop and cut afterwards, so its position counts in the
  // bytes as the other faults left them. Of several splits the last one counts.
  std::optional<Fault> split;
  for (const Fault& fault : faults) {
    // Also keeps size() - 1 below from wrapping round once a drop has taken the last byte.
    if (body.empty()) break;
    const size_t last = body.size() - 1;
    switch (fault.kind) {
      case FaultKind::kHighByte:
        body.insert(std::min(fault.position, body.size()), 1, static_cast<char>(fault.count));
        break;
      case FaultKind::kDrop:
        // A position past the end falls on the last byte: position 9 in a 4-byte body erases index
        // 3, whereas the insertion above would append at index 4.
        body.erase(std::min(fault.position, last), 1);
        break;
      case FaultKind::kNoLineFeed:
        if (text && body.back() == '\n') body.pop_back();
        break;
      case FaultKind::kSplit:
        split = fault;
        break;
      default:
        break;
    }
  }
  if (body.empty()) return;
  // A split at 0, or at or past the end, would leave one part empty, so the body then goes out
  // whole. With 10 bytes and position 4 the parts are 4 and 6 bytes; the caller's pause belongs to
  // the first and the fault's pause to the second.
  if (split && split->position > 0 && split->position < body.size()) {
    chunks->push_back({pause, body.substr(0, split->position)});
    chunks->push_back({split->pause, body.substr(split->position)});
  } else {
    chunks->push_back({pause, std::move(body)});
  }
}

}  // namespace

// Writes one line per entry. The backslash is escaped too, so a backslash and an "r" in the
// traffic can't be mistaken for a carriage return.
std::string format_traffic(const std::vector<TrafficEntry>& traffic) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (const TrafficEntry& entry : traffic) {
    text += entry.direction == TrafficEntry::Direction::kReceived ? "< " : "> ";
    for (const char c : entry.bytes) {
      // A plain char may be negative, which would break the range test and the table index below.
      // As unsigned, 0xE9 gives the indexes 14 and 9 and is written as "\xE9".
      const auto byte = static_cast<unsigned char>(c);
      if (c == '\r') {
        text += "\\r";
      } else if (c == '\n') {
        text += "\\n";
      } else if (c == '\\') {
        text += "\\\\";
      } else if (byte < 0x20 || byte > 0x7E) {
        text += "\\x";
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
      } else {
        text += c;
      }
    }
    text += '\n';
  }
  return text;
}

DisplaySimulator::DisplaySimulator(Chain chain)
    : chain_(std::move(chain)), line_table_(line_commands()), frame_table_(frame_commands()) {
  // answer() and both run functions take displays.front() without a check, so the chain must hold
  // at least one display.
  if (chain_.displays.empty()) chain_.displays.emplace_back();
  // Both tables prepare the same Display objects, since line and framed commands share their
  // settings.
  for (Display& display : chain_.displays) {
    line_table_.initialise(display);
    frame_table_.initialise(display);
  }
}

// The mode is checked again on each pass because a command among the bytes can change it: what
// follows the line end of "FIRM0000" in the same call is read as binary. The loop relies on the
// frame reader using up the bytes when it has no complete frame; if it left some, the loop would
// not end.
std::vector<Chunk> DisplaySimulator::receive(std::string_view bytes) {
  std::vector<Chunk> chunks;
  while (!bytes.empty()) {
    sync_binary_mode();
    if (binary_) {
      receive_frames(bytes, &chunks);
    } else {
      receive_lines(bytes, &chunks);
    }
  }
  return chunks;
}

void DisplaySimulator::receive_lines(std::string_view& bytes, std::vector<Chunk>* chunks) {
  while (!bytes.empty()) {
    const char c = bytes.front();
    bytes.remove_prefix(1);
    // CR, LF and CR LF each end a command. after_cr_ outlives the call, so a pair that arrives in
    // two calls still counts as one line end.
    const bool lf_after_cr = c == '\n' && after_cr_;
    after_cr_ = c == '\r';
    if (lf_after_cr) continue;
    if (c != '\r' && c != '\n') {
      // Characters past the limit are dropped but the line goes on to its end mark, so the excess
      // isn't taken for a new command.
      if (pending_.size() < kMaxCommandLine) pending_ += c;
      continue;
    }
    if (pending_.empty()) continue;
    // A moved-from string has no guaranteed content, hence the explicit clear() before the next
    // line is collected.
    const std::string line = std::move(pending_);
    pending_.clear();
    std::vector<Chunk> reply = answer(line);
    chunks->insert(chunks->end(), reply.begin(), reply.end());
    // The command just answered may have switched to binary. The bytes left stay in the caller's
    // view, and receive() gives them to the frame reader.
    if (chain_.binary_display) return;
  }
}

void DisplaySimulator::receive_frames(std::string_view& bytes, std::vector<Chunk>* chunks) {
  // answer_frame() resets binary_ when the transfer is left, so it is tested before each frame;
  // any remaining bytes then go back to receive() as text.
  while (binary_) {
    const std::optional<BinaryFrame> frame = binary_->reader.next(bytes);
    if (!frame) return;
    std::vector<Chunk> reply = answer_frame(*frame);
    chunks->insert(chunks->end(), reply.begin(), reply.end());
  }
}

void DisplaySimulator::sync_binary_mode() {
  // answer_frame() indexes the displays with this value unchecked, so a position outside the chain
  // is dropped here and the line stays in, or returns to, text mode.
  if (chain_.binary_display && *chain_.binary_display >= chain_.displays.size()) {
    chain_.binary_display.reset();
  }
  if (chain_.binary_display && !binary_) {
    binary_.emplace();
    // A half-collected text line must not survive the binary session and be joined to the first
    // command after it.
    pending_.clear();
    after_cr_ = false;
  } else if (!chain_.binary_display && binary_) {
    binary_.reset();
  }
}

// The order of adding is kept by take_faults(), and so decides the order in which faults act on an
// answer.
void DisplaySimulator::add_fault(Fault fault) { faults_.push_back(std::move(fault)); }

void DisplaySimulator::clear_faults() {
  faults_.clear();
  random_.reset();
}

void DisplaySimulator::set_random_faults(const RandomFaults& faults) {
  // Replaces the earlier random faults and sets the generator up anew, so the draws start over
  // even when the same faults are set again.
  random_ = faults;
  prng_ = make_prng(faults.seed, kRandomFaultStream);
}

// Text commands appear without their line end, and received binary frames are listed among them.
std::vector<std::string> DisplaySimulator::commands() const {
  std::vector<std::string> lines;
  for (const TrafficEntry& entry : traffic_) {
    if (entry.direction == TrafficEntry::Direction::kReceived) lines.push_back(entry.bytes);
  }
  return lines;
}

void DisplaySimulator::set_state_listener(std::function<void(const Chain&)> listener) {
  listener_ = std::move(listener);
}

// Runs the listener at once and on the calling thread. In a broadcast it is therefore called after
// each display that changed, while later displays still hold their old state.
void DisplaySimulator::note_change(bool changed) {
  if (changed && listener_) listener_(chain_);
}

// Takes the faults before running anything. When one of them replaces the answer the handler isn't
// called, so the command leaves the chain as it was.
std::vector<Chunk> DisplaySimulator::answer(const std::string& line) {
  traffic_.push_back({TrafficEntry::Direction::kReceived, line});
  const bool framed = is_framed(line);
  // The code a fault is matched against: the parsed command, else what stands where it would.
  std::string code;
  int responder_id = chain_.displays.front().id;
  if (framed) {
    // A framed line that doesn't parse leaves the code empty, so only faults that name no command
    // match it, and the first display's ID is used.
    if (const auto command = parse_frame_command(line)) {
      code = command->request.code;
      if (command->target == FrameTarget::kDisplay) responder_id = command->id;
    }
  } else if (const auto request = parse_line_command(line)) {
    code = request->code;
    if (chain_.selected_id != 0) responder_id = chain_.selected_id;
  } else {
    // An unreadable line is matched by its first four characters: "ABCDEFG" meets a fault set for
    // "ABCD". A shorter line is taken whole.
    code = line.substr(0, 4);
  }

  const std::vector<Fault> faults = take_faults(code, false);
  // The first replacing fault decides the answer; later ones are used up without effect, while the
  // other kinds still act on the bytes in deliver().
  const auto replacing = std::find_if(faults.begin(), faults.end(),
                                      [](const Fault& f) { return replaces_answer(f.kind); });
  Answer reply;
  if (replacing != faults.end()) {
    reply.protocol = framed ? Protocol::kFramed : Protocol::kLine;
    reply.code = code;
    reply.responder_id = responder_id;
    reply.lines = fault_lines(*replacing, reply.protocol, responder_id, code);
  } else {
    reply = framed ? run_frame_command(line) : run_line_command(line);
  }
  return deliver(reply, faults);
}

DisplaySimulator::Answer DisplaySimulator::run_line_command(const std::string& line) {
  Display& first = chain_.displays.front();
  Answer reply{Protocol::kLine, "", first.id, {}};
  const std::optional<Request> request = parse_line_command(line);
  if (!request) {
    reply.lines = {"ERR"};
    return reply;
  }
  reply.code = request->code;
  const Command* command = line_table_.find(request->code);
  if (command == nullptr) {
    reply.lines = {"ERR"};
    return reply;
  }
  // Appends to the reply, so a broadcast collects the answers of the displays in chain order. A
  // display whose kind doesn't know the command answers "unknown" without its handler being
  // called.
  auto run = [&](Display& display, size_t position, bool id_suffix) {
    CommandContext context{chain_, display, position, *request};
    const Outcome outcome = command->understood_by(display.kind) ? command->handler(context)
                                                                  : Outcome::error("unknown");
    note_change(outcome.changed);
    const auto lines = format_line_reply(outcome, display.id, id_suffix);
    reply.lines.insert(reply.lines.end(), lines.begin(), lines.end());
  };
  // A chain command ignores the selection and runs once; this lets IDLK select another display, or
  // none, whatever is selected now.
  if (command->scope == Scope::kChain) {
    run(first, 0, false);
  } else if (request->broadcast) {
    // Tested before the selection, so a broadcast reaches the whole chain. The position passed on
    // lets IDST number it: from 5, the third display gets 5 + 2 = 7.
    for (size_t p = 0; p < chain_.displays.size(); ++p) run(chain_.displays[p], p, false);
  } else if (chain_.selected_id != 0) {
    reply.responder_id = chain_.selected_id;
    const auto selected = std::find_if(chain_.displays.begin(), chain_.displays.end(),
                                       [&](const Display& d) { return d.id == chain_.selected_id; });
    // A selection can outlive its ID: with display 2 selected, setting its ID to 7 by IDST leaves
    // selected_id at 2, and the next command finds no display unless another one holds 2.
    if (selected == chain_.displays.end()) {
      reply.lines = {"UNSELECTED"};
    } else {
      run(*selected, static_cast<size_t>(selected - chain_.displays.begin()), true);
    }
  } else {
    run(first, 0, false);
  }
  return reply;
}

DisplaySimulator::Answer DisplaySimulator::run_frame_command(const std::string& line) {
  Display& first = chain_.displays.front();
  Answer reply{Protocol::kFramed, "", first.id, {}};
  const std::optional<FrameCommand> command = parse_frame_command(line);
  if (!command) {
    reply.lines = {status_line(Protocol::kFramed, "ERR", first.id, "")};
    return reply;
  }
  const Request& request = command->request;
  reply.code = request.code;
  std::vector<size_t> targets;
  // The frame names its own target, so selected_id plays no part. Displays that share an ID are
  // all addressed and each one answers.
  for (size_t p = 0; p < chain_.displays.size(); ++p) {
    const bool addressed = command->target == FrameTarget::kAll ||
                           (command->target == FrameTarget::kFirst && p == 0) ||
                           (command->target == FrameTarget::kDisplay &&
                            chain_.displays[p].id == command->id);
    if (addressed) targets.push_back(p);
  }
  if (command->remote_key) {
    for (const size_t p : targets) chain_.displays[p].last_remote_key = request.parameter;
    note_change(!targets.empty());
    return reply;  // a key code is never answered
  }
  // A missing entry isn't refused at once: each target still answers "unknown" under its own ID.
  const Command* entry = frame_table_.find(request.code);
  for (const size_t p : targets) {
    Display& display = chain_.displays[p];
    Outcome outcome = Outcome::error("unknown");
    if (entry != nullptr && entry->understood_by(display.kind)) {
      CommandContext context{chain_, display, p, request};
      outcome = entry->handler(context);
      note_change(outcome.changed);
    }
    // The command has taken effect by now; only the answer is held back.
    if (!command->reply_wanted) continue;
    const auto lines = format_frame_reply(outcome, display.id, request);
    reply.lines.insert(reply.lines.end(), lines.begin(), lines.end());
  }
  return reply;
}

std::vector<Fault> DisplaySimulator::take_faults(const std::string& code, bool binary) {
  std::vector<Fault> taken;
  for (auto it = faults_.begin(); it != faults_.end();) {
    // A fault without a command matches every code, binary phases included.
    if (!it->command.empty() && it->command != code) {
      ++it;
      continue;
    }
    taken.push_back(*it);
    // Counts down once per match and removes the fault at 0. A fault that starts with times at 0
    // or below never runs out.
    if (it->times > 0 && --it->times == 0) {
      it = faults_.erase(it);
    } else {
      ++it;
    }
  }
  const int per_mille =
      !random_ ? 0 : binary && random_->binary_per_mille ? *random_->binary_per_mille : random_->per_mille;
  // The draw is reduced to 0 to 999, so a rate of 250 hits on 0 to 249, about one command in four.
  // With no rate or no kinds the generator isn't advanced.
  if (per_mille > 0 && !random_->kinds.empty() && next_u64(prng_) % 1000 < static_cast<uint64_t>(per_mille)) {
    Fault fault;
    fault.kind = random_->kinds[next_u64(prng_) % random_->kinds.size()];
    // The position is 0 to 15 and may lie past a short answer; add_body() then moves it to the
    // end, or leaves out the split.
    fault.position = static_cast<size_t>(next_u64(prng_) % 16);
    taken.push_back(fault);
  }
  return taken;
}

std::vector<Chunk> DisplaySimulator::answer_frame(const BinaryFrame& frame) {
  traffic_.push_back({TrafficEntry::Direction::kReceived, frame.bytes});
  const std::vector<Fault> faults = take_faults(binary_phase(frame.code), true);
  const auto replacing = std::find_if(faults.begin(), faults.end(),
                                      [](const Fault& f) { return replaces_answer(f.kind); });
  std::string reply;
  bool leave = false;
  if (replacing != faults.end()) {
    // Except for silence, every replacing kind becomes the same negative reply. The transfer
    // doesn't see the frame, so its state doesn't move on, and leave stays false.
    if (replacing->kind != FaultKind::kSilence) reply = binary_reply(frame.code, false);
  } else {
    Display& display = chain_.displays[*chain_.binary_display];
    const BinaryAnswer answer = binary_->transfer.answer(display, frame);
    note_change(answer.changed);
    reply = binary_reply(frame.code, answer.ack, answer.data);
    leave = answer.leave;
  }
  std::string body;
  for (const Fault& fault : faults) {
    if (fault.kind == FaultKind::kGarbage) body += fault.text;
    // Changes the reply before it is joined to the garbage, so its own last byte is hit. A second
    // fault of this kind would undo the first.
    if (fault.kind == FaultKind::kBadChecksum && !reply.empty()) reply.back() ^= '\x5A';
  }
  body += reply;
  std::vector<Chunk> chunks;
  add_body(std::move(body), std::chrono::milliseconds(0), faults, /*text=*/false, &chunks);
  record_sent(chunks);
  // Done last, once the reply is built and logged. Resetting both keeps sync_binary_mode() from
  // opening a new session, and ends the loop in receive_frames().
  if (leave) {
    chain_.binary_display.reset();
    binary_.reset();
  }
  return chunks;
}

std::vector<Chunk> DisplaySimulator::deliver(const Answer& reply, const std::vector<Fault>& faults) {
  std::vector<Chunk> chunks;
  // Holds the delay of the next chunk. With a count of 2 and a pause of 100 ms, the first WAIT
  // goes out at once, the second after 100 ms and the answer after another 100 ms.
  std::chrono::milliseconds pause{0};
  for (const Fault& fault : faults) {
    if (fault.kind != FaultKind::kWait) continue;
    for (int k = 0; k < fault.count; ++k) {
      chunks.push_back({pause, status_line(reply.protocol, "WAIT", reply.responder_id, reply.code) + "\r\n"});
      pause = fault.pause;
    }
  }

  std::vector<std::string> lines = reply.lines;
  std::string prefix;
  for (const Fault& fault : faults) {
    // Trailing pieces become lines with their own CR LF, while garbage goes in front without one
    // and so runs into the first line.
    if (fault.kind == FaultKind::kTrailing) split_lines(fault.text, '|', &lines);
    if (fault.kind == FaultKind::kGarbage) prefix += fault.text;
  }
  std::string body = prefix;
  for (const std::string& line : lines) body += line + "\r\n";
  add_body(std::move(body), pause, faults, /*text=*/true, &chunks);
  record_sent(chunks);
  return chunks;
}

// Logs one entry per chunk, so a split answer shows up as two.
void DisplaySimulator::record_sent(const std::vector<Chunk>& chunks) {
  for (const Chunk& chunk : chunks) traffic_.push_back({TrafficEntry::Direction::kSent, chunk.bytes});
}

}  // namespace sim::serial
