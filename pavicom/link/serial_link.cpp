/*
 * Carries text commands to a display over a serial port and turns the lines that come back into
 * one outcome per command. A caller takes the port lock, opens the port, runs its exchanges one
 * after another, then closes the port and releases the lock. An exchange starts in StartExchange,
 * takes lines through ReadReplyLine, has a classifier name them, and closes with a drain, a
 * time-out or an early return. Exchanges share the port's time-outs and the unsettled_ flag: one
 * that leaves the display possibly still talking sets the flag, and the next waits for quiet
 * before it purges and writes.
 */
#include "link/serial_link.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "link/replies.h"
#include "platform/com_port.h"
#include "platform/format.h"

namespace pavicom {
namespace {

using namespace std::chrono_literals;

constexpr platform::Clock::Duration kOneSecond = 1000ms;

// `format` must hold exactly one %s. The copy into a std::string supplies the terminating null
// that %s needs and a string_view does not promise.
std::string format_text(const char* format, std::string_view text) {
  return platform::format(format, std::string(text).c_str());
}

}  // namespace

// The clock and the time-outs keep the defaults of their member initializers; only the two
// functions have to be filled in.
LinkDevices LinkDevices::system() {
  LinkDevices devices;
  devices.open_port = platform::open_serial_port;
  devices.resolve_port = [](std::string_view name) { return platform::com_port_device(name); };
  return devices;
}

SerialLink::SerialLink(LogSink logger, const LinkSettings& settings, LinkDevices devices)
    : logger_(std::move(logger)),
      waitTimeout_(settings.wait_timeout),
      openTimeout_(settings.open_timeout),
      baudRate_(settings.baud_rate),
      devices_(std::move(devices)) {
  // The lock, open, resend and drain code dereferences the clock without a test, so a null one is
  // replaced here. replyTimeout_ stays 0 until OpenPort succeeds.
  if (devices_.clock == nullptr) devices_.clock = &platform::system_clock();
}

SerialLink::SerialLink(LogSink logger)
    : SerialLink(std::move(logger), read_link_settings(), LinkDevices::system()) {}

// Members are destroyed in reverse order of declaration, so port_ is closed before portLock_ is
// released. Swapping the two declarations would let go of the lock while the port is still open.
SerialLink::~SerialLink() = default;

void SerialLink::Log(int level, std::string_view text) const {
  if (logger_) logger_(level, text);
}

void SerialLink::LogReply(int level, const char* format, std::string_view line) const {
  Log(level, format_text(format, line));
}

bool SerialLink::CancelRequested() const {
  // Written by the caller's thread while this one polls it: read it as an atomic would be.
  return cancelFlag_ != nullptr && __atomic_load_n(cancelFlag_, __ATOMIC_RELAXED) != 0;
}

// Two attempts per second match the default read constant of 500 ms: 3 s give 6 attempts. A
// negative time gives a negative count, which the read loops treat as no attempt at all.
int SerialLink::AttemptsFor(int seconds) {
  const long long attempts = 2LL * seconds;
  return static_cast<int>(std::clamp<long long>(attempts, INT_MIN, INT_MAX));
}

int SerialLink::WaitAttempts() const { return AttemptsFor(std::max(replyTimeout_, waitTimeout_)); }

int SerialLink::AcquirePortLock(std::string_view portName) {
  // No port answers to a name such as COM0, COM257 or COM1x: there is nothing to lock, and
  // opening it fails as for a missing port.
  if (platform::com_port_number(portName) == 0) return 1;
  // The lock is the port's device itself (platform/port_lock.h): every spelling of a port that
  // names one device shares it, and no other user can hold it without the device.
  portLock_.emplace(devices_.resolve_port ? devices_.resolve_port(portName) : std::string());
  // A setting of 0 waits not at all, but still takes a lock that is free.
  const int waits = std::max(openTimeout_, 1);
  // With openTimeout_ 5 this makes up to five tries of one second each, with the cancel flag
  // polled before each; with 0 it makes a single try that does not wait.
  const platform::Clock::Duration wait = openTimeout_ > 0 ? kOneSecond : 0ms;
  const char* failure = "%s Port is locked";
  for (int failed = 0; failed < waits; ++failed) {
    if (CancelRequested()) {
      failure = "Opening %s Port is canceled";
      break;
    }
    // A device that is not there has nothing to guard: its first command says it is missing.
    if (portLock_->try_lock_for(*devices_.clock, wait) != platform::PortLock::Outcome::kHeld) {
      return 1;
    }
  }
  Log(kLogError, format_text(failure, portName));
  portLock_.reset();
  return 0;
}

int SerialLink::ReleasePortLock() {
  portLock_.reset();  // unlocks and closes
  return 1;
}

// The port held before is closed first. A nonzero baudOverride stays in baudRate_ for later opens,
// even when this one fails, whereas skipDrain_ and replyTimeout_ change only on success.
int SerialLink::OpenPort(std::string_view portName, int skipDrain, int replyTimeout,
                         int baudOverride) {
  if (baudOverride != 0) baudRate_ = baudOverride;
  port_.reset();
  const std::string device = devices_.resolve_port ? devices_.resolve_port(portName) : "";
  platform::SerialOpenResult opened;
  // Preset so that an empty device name, which skips the loop, ends in the ordinary "Failed to
  // open" branch.
  opened.error = platform::SerialOpenError::kNotFound;
  const int attempts = std::max(openTimeout_, 1);
  for (int attempt = 1; !device.empty() && attempt <= attempts; ++attempt) {
    opened = devices_.open_port(device, baudRate_);
    if (opened.port) break;
    // A missing port is not tried again; the line settings refused neither (they would be
    // refused again).
    if (opened.error == platform::SerialOpenError::kNotFound ||
        opened.error == platform::SerialOpenError::kSettings) {
      break;
    }
    // Sleeps only between attempts: three attempts cost two seconds of sleep, and the last failure
    // is reported at once.
    if (attempt < attempts) devices_.clock->sleep_for(kOneSecond);
  }
  if (opened.error == platform::SerialOpenError::kSettings) {
    Log(kLogError, "SetCommState error! ");
    return -1;
  }
  if (!opened.port) {
    Log(kLogError, format_text("Failed to open COM-Port(%s).", portName));
    return -1;
  }
  port_ = std::move(opened.port);
  port_->set_timeouts(devices_.timeouts.exchange());
  skipDrain_ = skipDrain;
  replyTimeout_ = replyTimeout;
  unsettled_ = false;
  return 1;
}

// Leaves the port lock in place; ReleasePortLock is a separate step that comes after this one.
int SerialLink::ClosePort() {
  if (!port_) return 0;
  port_.reset();
  return 1;
}

// Without a port the result is 0, the same as for a silent read, so callers need no separate test.
size_t SerialLink::ReadLine(std::string& line, size_t capacity, bool* overlong) {
  if (!port_) {
    line.clear();
    if (overlong != nullptr) *overlong = false;
    return 0;
  }
  return pavicom::ReadLine(*port_, line, capacity, overlong);
}

bool SerialLink::Send(std::string_view command) {
  if (!port_ || port_->write(command.data(), command.size()) != command.size()) {
    Log(kLogError, "Failed to send command.");
    return false;
  }
  return true;
}

// Without a port it falls through to Send, which logs the failure and returns false.
bool SerialLink::StartExchange(std::string_view command) {
  lineSeen_ = false;
  if (port_) {
    // A drain leaves its shorter time-outs on the port. They must be put back before Settle, whose
    // attempt count assumes the longer reads, and before the reply is awaited.
    port_->set_timeouts(devices_.timeouts.exchange());
    if (unsettled_ && !Settle()) return false;
    // Purging comes after settling and before the write: earlier, late lines could still arrive
    // behind it; later, it could throw away the new reply.
    port_->purge_input();
    port_->purge_output();
  }
  // Only the log text is sanitized; the command goes out byte for byte.
  Log(kLogTrace, "[Send] " + SanitizeLine(command, kLogTextCapacity));
  return Send(command);
}

SerialLink::Pass SerialLink::ReadReplyLine(int attempts, std::string& line,
                                           ExchangeOutcome& outcome, bool* overlong) {
  for (int attempt = 0; attempt < attempts; ++attempt) {
    std::string raw;
    if (ReadLine(raw, kLineCapacity, overlong) == 0) {
      // The flag is looked at only after a read that brought nothing, so a line that has already
      // arrived is still delivered despite a cancel.
      if (CancelRequested()) {
        outcome.cancelled = true;
        Log(kLogTrace, "User's cancel.");
        return Pass::kCancelled;
      }
      continue;
    }
    line = SanitizeLine(raw, kLineCapacity);
    outcome.gotReply = true;
    lineSeen_ = true;
    Log(kLogTrace, "[Recv] " + line);
    return Pass::kLine;
  }
  return Pass::kSilence;
}

bool SerialLink::NextLine(int attempts, std::string& line, ExchangeOutcome& outcome,
                          bool* overlong) {
  const Pass pass = ReadReplyLine(attempts, line, outcome, overlong);
  if (pass == Pass::kLine) return true;
  if (pass == Pass::kSilence) outcome = TimedOut(std::move(outcome));
  return false;
}

// Any line sets the count of silent reads back to 0. The deadline is tested only after a line, so
// a line that has gone quiet may finish its silent reads past the limit. With quietReads 0 or less
// nothing is read.
bool SerialLink::DiscardUntilQuiet(int quietReads, std::chrono::seconds limit,
                                   bool cancellable) {
  const platform::Clock::TimePoint deadline = devices_.clock->now() + limit;
  std::string raw;
  for (int silent = 0; silent < quietReads && !(cancellable && CancelRequested());) {
    if (ReadLine(raw) == 0) {
      ++silent;
      continue;
    }
    Log(kLogTrace, "[Recv:Skip] " + SanitizeLine(raw, kLineCapacity));
    silent = 0;
    if (devices_.clock->now() >= deadline) return false;
  }
  return true;
}

std::chrono::seconds SerialLink::ReplyAllowance() const {
  return std::chrono::seconds(std::max(replyTimeout_, 0));
}

// One silent read is enough here. With a reply time-out of 0 the first trailing line already meets
// the deadline and marks the line unsettled.
void SerialLink::Drain() {
  if (!port_) return;
  port_->set_timeouts(devices_.timeouts.drain());
  if (DiscardUntilQuiet(1, ReplyAllowance(), false)) return;
  // The reply stands; the line is still busy, so the next exchange settles it first.
  unsettled_ = true;
  Log(kLogError, platform::format("The line was not quiet %d s after the reply; its lines are left.",
                             std::max(replyTimeout_, 0)));
}

bool SerialLink::Settle() {
  // A late reply comes within what a WAIT allows; the line must then stay quiet for as long as
  // a reply is allowed.
  const std::chrono::seconds limit =
      ReplyAllowance() + std::chrono::seconds(std::max({replyTimeout_, waitTimeout_, 0}));
  // With replyTimeout_ 3 and waitTimeout_ 5 this asks for 6 silent reads in a row and gives up on
  // a line that still comes after 3 + 5 = 8 s.
  unsettled_ = !DiscardUntilQuiet(AttemptsFor(replyTimeout_), limit, true);
  if (unsettled_) {
    Log(kLogError, platform::format("The line was not quiet for %lld s; the command is not sent.",
                               static_cast<long long>(limit.count())));
  }
  return !unsettled_;
}

// The drain does not affect `ok`: trailing lines are logged and dropped, and a line that stays
// busy only concerns the next exchange.
ExchangeOutcome SerialLink::Finish(ExchangeOutcome outcome, bool ok) {
  if (!skipDrain_) Drain();
  outcome.ok = ok;
  return outcome;
}

ExchangeOutcome SerialLink::TimedOut(ExchangeOutcome outcome) {
  outcome.locked = false;
  outcome.ok = false;
  // When no line came at all, the next command goes out without settling. Plain assignment loses
  // nothing, since StartExchange has already settled any earlier unrest.
  unsettled_ = lineSeen_;
  Log(kLogError, "Timeout...");
  return outcome;
}

void SerialLink::LogOverflow() const {
  Log(kLogError, platform::format("Multi-line reply longer than %zu bytes; the rest is dropped.",
                             kResultCapacity - 1));
}

bool SerialLink::AppendPart(std::string& text, std::string_view part) {
  const size_t separator = text.empty() ? 0 : 1;
  // One byte is kept for the terminator, so the text stops at 11999 characters. Appending "BC" to
  // "A" needs 1 + 1 + 2 = 4. A part that does not fit leaves the text unchanged.
  if (text.size() + separator + part.size() > kResultCapacity - 1) return false;
  if (separator) text += '\t';
  text += part;
  return true;
}

// Does not touch outcome.ok; the caller decides that. A TIMEOUT or unknown reply leaves the status
// as it was, and kBusy arrives here only once the resends are used up.
void SerialLink::RecordFailure(ReplyClass reply, std::string_view line,
                               ExchangeOutcome& outcome) {
  switch (reply) {
    case ReplyClass::kError:
    case ReplyClass::kBusy:
      outcome.status = kReplyError;
      LogReply(kLogError, "Received ERROR reply(%s).", line);
      break;
    case ReplyClass::kLocked:
    case ReplyClass::kUnselected:
      outcome.locked = true;
      outcome.status = reply == ReplyClass::kLocked ? kReplyLocked : kReplyUnselected;
      LogReply(kLogError,
               reply == ReplyClass::kLocked ? "Received LOCKED reply(%s)."
                                            : "Received UNSELECTED reply(%s).",
               line);
      break;
    case ReplyClass::kTimeout:
      LogReply(kLogError, "Received TIMEOUT reply(%s).", line);
      break;
    default:
      LogReply(kLogError, "Received unknown reply(%s).", line);
      break;
  }
}

void SerialLink::RecordOverlong(std::string_view line) const {
  Log(kLogError, platform::format("Received a reply longer than %zu bytes(%s...).", kLineCapacity - 1,
                             std::string(line).c_str()));
}

// A bad reply does not end the exchange early: with two replies expected, ERR then OK takes
// `remaining` from 2 to 0 and fails, so the second line is not left over for the next command.
ExchangeOutcome SerialLink::ExchangeOne(std::string_view command, int expectedReplies,
                                        ReplyClass (*classify)(std::string_view),
                                        bool takeValue) {
  ExchangeOutcome outcome;
  if (takeValue) outcome.text = "?";
  bool result = true;
  int busy = 0;
  int attempts = AttemptsFor(replyTimeout_);
  int remaining = expectedReplies > 0 ? expectedReplies : 1;
  if (!StartExchange(command)) return outcome;
  for (;;) {
    // Tested before gotReply is cleared, so a finished exchange keeps the true of its last reply,
    // while a WAIT followed by silence reports false.
    if (remaining <= 0) return Finish(std::move(outcome), result);
    outcome.gotReply = false;
    // With a reply time-out of 0 the command has been written, but no reply is read and the
    // exchange times out.
    if (attempts <= 0) break;
    std::string line;
    bool overlong = false;
    if (!NextLine(attempts, line, outcome, &overlong)) return outcome;
    // The start of a cut line could pass for an acknowledgement or a value, so it is not
    // classified.
    const ReplyClass reply = overlong ? ReplyClass::kUnknown : classify(line);
    bool counts = true;
    if (overlong) {
      result = false;
      RecordOverlong(line);
    } else if (reply == ReplyClass::kBusy && busy < kMaxBusyResends) {
      // The display is busy: the same bytes again a second later; this reply does not count.
      ++busy;
      // Up to 30 busy replies are answered this way; the 31st counts as an error reply. The resend
      // skips StartExchange, so nothing is purged and lineSeen_ stays set.
      devices_.clock->sleep_for(kOneSecond);
      if (!Send(command)) {
        outcome.ok = false;
        return outcome;
      }
      counts = false;
    } else if (reply == ReplyClass::kWait) {
      // The larger allowance holds for the rest of the exchange: with a reply time-out of 3 and a
      // wait time-out of 10, attempts go from 6 to 20.
      attempts = WaitAttempts();
      counts = false;
    } else if (reply == ReplyClass::kValue && takeValue) {
      // When several values are expected, the last one stands.
      outcome.text = line.substr(0, kValueCapacity - 1);
    } else if (reply != ReplyClass::kAck) {
      result = false;
      RecordFailure(reply, line, outcome);
    }
    if (counts) --remaining;
  }
  return TimedOut(std::move(outcome));
}

ExchangeOutcome SerialLink::ExchangeAck(std::string_view command, int expectedReplies) {
  return ExchangeOne(command, expectedReplies, classify_ack_reply, false);
}

ExchangeOutcome SerialLink::ExchangeValue(std::string_view command, int expectedReplies,
                                          int classify) {
  // With classification off, even "ERR" or "WAIT" is returned as the value. The lambda must
  // capture nothing, or it could not be passed as a plain function pointer.
  const auto any_line_is_the_value = [](std::string_view) { return ReplyClass::kValue; };
  return ExchangeOne(command, expectedReplies,
                     classify ? classify_value_reply
                              : static_cast<ReplyClass (*)(std::string_view)>(any_line_is_the_value),
                     true);
}

// The attempts apply to each line, not to the whole reply. If the lines stop before "OK", the
// parts gathered so far stay in `text` and the exchange fails.
ExchangeOutcome SerialLink::ExchangeLines(std::string_view command) {
  ExchangeOutcome outcome;
  int attempts = AttemptsFor(replyTimeout_);
  bool overflow = false;
  if (!StartExchange(command)) return outcome;
  for (;;) {
    outcome.gotReply = false;
    std::string line;
    bool overlong = false;
    if (!NextLine(attempts, line, outcome, &overlong)) return outcome;
    if (overlong) {
      RecordOverlong(line);
      return Finish(std::move(outcome), false);
    }
    const ReplyClass reply = classify_lines_reply(line);
    switch (reply) {
      case ReplyClass::kError:
      case ReplyClass::kLocked:
      case ReplyClass::kUnselected:
      case ReplyClass::kTimeout:
        RecordFailure(reply, line, outcome);
        return Finish(std::move(outcome), false);
      case ReplyClass::kEnd:
        return Finish(std::move(outcome), !overflow);
      case ReplyClass::kWait:
        attempts = WaitAttempts();
        break;
      default:
        // After the first part that does not fit, later ones are dropped even if they are short
        // enough, so the text has no gap. Reading goes on to "OK" so that the rest is not taken
        // for the next reply.
        if (!overflow && !AppendPart(outcome.text, line)) {
          overflow = true;
          LogOverflow();
        }
        break;
    }
  }
}

// The number of answering displays is unknown, so the end is a silence of the full allowance. That
// silence bypasses TimedOut: no "Timeout..." is logged and the IDs count as a result.
ExchangeOutcome SerialLink::CollectIds(std::string_view command, int collectMode) {
  ExchangeOutcome outcome;
  std::vector<int> ids;
  int attempts = AttemptsFor(replyTimeout_);
  if (!StartExchange(command)) return outcome;
  auto joined = [&ids] {
    std::string text;
    for (const int id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
    return text;
  };
  bool over = false;
  while (!over && attempts > 0) {
    std::string line;
    bool overlong = false;
    const Pass pass = ReadReplyLine(attempts, line, outcome, &overlong);
    if (pass == Pass::kCancelled) {
      outcome.text = joined();
      return outcome;
    }
    if (pass == Pass::kSilence) break;  // running out of lines is the normal end
    if (overlong) {
      RecordOverlong(line);  // no ID line; the collection goes on
      continue;
    }
    const ReplyClass reply = classify_id_reply(line);
    switch (reply) {
      case ReplyClass::kError:
      case ReplyClass::kLocked:
      case ReplyClass::kUnselected:
      case ReplyClass::kTimeout:
        RecordFailure(reply, line, outcome);
        outcome.locked = false;  // an ID collection is not retried for a lock
        over = true;
        break;
      case ReplyClass::kWait:
        attempts = WaitAttempts();
        break;
      default: {
        // Answers 3, 1, 3 give "3,1" in collect mode and "3,1,3" otherwise. ParseIdLine returns 0
        // for a line it cannot read, and that 0 is stored like any other ID.
        const int id = ParseIdLine(line, collectMode != 0);
        const bool known = std::find(ids.begin(), ids.end(), id) != ids.end();
        // The IDs are 0..255, so a collection keeps a few hundred at most; a line that
        // repeats without end in plain mode is not kept past the result text's size.
        if ((!collectMode || !known) && ids.size() < kResultCapacity / 4) ids.push_back(id);
        // Takes back the longer allowance of a WAIT, which here covers only the time until the
        // next ID line.
        attempts = AttemptsFor(replyTimeout_);
        break;
      }
    }
  }
  outcome.text = joined();
  if (!skipDrain_) Drain();
  // Of the replies that end the collection, only an error reply spoils it; IDs gathered before a
  // LOCKED, UNSELECTED or TIMEOUT line still make it ok.
  outcome.ok = !outcome.text.empty() && outcome.status != kReplyError;
  return outcome;
}

ExchangeOutcome SerialLink::Query(const CommandText& command, int expectedReplies,
                                  int classify) {
  return ExchangeValue(command.line, expectedReplies, classify);
}

// The unnamed flag has no effect here: the command's line is sent as it is.
ExchangeOutcome SerialLink::Send(const CommandText& command, int expectedReplies, bool) {
  return ExchangeAck(command.line, expectedReplies);
}

ExchangeOutcome SerialLink::QueryLines(const CommandText& command) {
  return ExchangeLines(command.line);
}

ExchangeOutcome SerialLink::SendKeyCode(std::string_view, bool) {
  // The same log text as for a failed write, though the port is not touched.
  Log(kLogError, "Failed to send command.");
  return {};
}

}  // namespace pavicom
