#include "link/serial_link.h"

#include <algorithm>
#include <cstdio>

#include "link/replies.h"
#include "platform/com_port.h"
#include "settings/text.h"

namespace pavicom {
namespace {

using namespace std::chrono_literals;

constexpr platform::Clock::Duration kOneSecond = 1000ms;

std::string format_text(const char* format, std::string_view text) {
  return printf_text(format, std::string(text).c_str());
}

}  // namespace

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
  if (devices_.clock == nullptr) devices_.clock = &platform::system_clock();
}

SerialLink::SerialLink(LogSink logger)
    : SerialLink(std::move(logger), read_link_settings(), LinkDevices::system()) {}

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

int SerialLink::WaitAttempts() const { return 2 * std::max(replyTimeout_, waitTimeout_); }

void SerialLink::ResetOutcome() {
  status_ = kReplyNone;
  cancelled_ = 0;
  gotReply_ = 0;
}

int SerialLink::AcquirePortLock(std::string_view portName) {
  // The lock is the port's device itself (platform/port_lock.h): every spelling of a port that
  // names one device shares it, and no other user can hold it without the device.
  portLock_.emplace(devices_.resolve_port ? devices_.resolve_port(portName) : std::string());
  // A setting of 0 waits not at all, but still takes a lock that is free.
  const int waits = std::max(openTimeout_, 1);
  const platform::Clock::Duration wait = openTimeout_ > 0 ? kOneSecond : 0ms;
  const char* failure = "%s Port is locked";
  for (int failed = 0; failed < waits; ++failed) {
    if (CancelRequested()) {
      cancelled_ = 1;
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

int SerialLink::OpenPort(std::string_view portName, int skipDrain, int replyTimeout,
                         int baudOverride) {
  if (baudOverride != 0) baudRate_ = baudOverride;
  port_.reset();
  const std::string device = devices_.resolve_port ? devices_.resolve_port(portName) : "";
  platform::SerialOpenResult opened;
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
  ResetOutcome();
  return 1;
}

int SerialLink::ClosePort() {
  if (!port_) return 0;
  port_.reset();
  return 1;
}

size_t SerialLink::ReadLine(std::string& line, size_t capacity) {
  if (!port_) {
    line.clear();
    return 0;
  }
  return pavicom::ReadLine(*port_, line, capacity);
}

bool SerialLink::Send(std::string_view command) {
  if (!port_ || port_->write(command.data(), command.size()) != command.size()) {
    Log(kLogError, "Failed to send command.");
    return false;
  }
  return true;
}

bool SerialLink::StartExchange(std::string_view command) {
  if (port_) {
    port_->set_timeouts(devices_.timeouts.exchange());
    port_->purge_input();
    port_->purge_output();
  }
  Log(kLogTrace, "[Send] " + SanitizeLine(command, kLogTextCapacity));
  return Send(command);
}

SerialLink::Pass SerialLink::ReadReplyLine(int attempts, std::string& line) {
  for (int attempt = 0; attempt < attempts; ++attempt) {
    std::string raw;
    if (ReadLine(raw) == 0) {
      if (CancelRequested()) {
        cancelled_ = 1;
        Log(kLogTrace, "User's cancel.");
        return Pass::kCancelled;
      }
      continue;
    }
    line = SanitizeLine(raw, kLineCapacity);
    gotReply_ = 1;
    Log(kLogTrace, "[Recv] " + line);
    return Pass::kLine;
  }
  return Pass::kSilence;
}

bool SerialLink::NextLine(int attempts, std::string& line, int& locked, int& ended) {
  const Pass pass = ReadReplyLine(attempts, line);
  if (pass == Pass::kLine) return true;
  ended = pass == Pass::kCancelled ? 0 : TimedOut(locked);
  return false;
}

void SerialLink::Drain() {
  if (!port_) return;
  port_->set_timeouts(devices_.timeouts.drain());
  std::string raw;
  while (ReadLine(raw) > 0) Log(kLogTrace, "[Recv:Skip] " + SanitizeLine(raw, kLineCapacity));
}

int SerialLink::Finish(int result) {
  if (!skipDrain_) Drain();
  return result;
}

int SerialLink::TimedOut(int& locked) {
  locked = 0;
  Log(kLogError, "Timeout...");
  return 0;
}

void SerialLink::LogOverflow() const {
  Log(kLogError, printf_text("Multi-line reply longer than %zu bytes; the rest is dropped.",
                             kResultCapacity - 1));
}

bool SerialLink::AppendPart(std::string& text, std::string_view part) {
  const size_t separator = text.empty() ? 0 : 1;
  if (text.size() + separator + part.size() > kResultCapacity - 1) return false;
  if (separator) text += '\t';
  text += part;
  return true;
}

void SerialLink::RecordFailure(ReplyClass reply, std::string_view line, int* locked) {
  switch (reply) {
    case ReplyClass::kError:
    case ReplyClass::kBusy:
      status_ = kReplyError;
      LogReply(kLogError, "Received ERROR reply(%s).", line);
      break;
    case ReplyClass::kLocked:
    case ReplyClass::kUnselected:
      if (locked != nullptr) *locked = 1;
      status_ = reply == ReplyClass::kLocked ? kReplyLocked : kReplyUnselected;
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

int SerialLink::ExchangeOne(std::string_view command, int& locked, int expectedReplies,
                            ReplyClass (*classify)(std::string_view), std::string* value) {
  locked = 0;
  int result = 1;
  status_ = kReplyNone;
  cancelled_ = 0;
  int busy = 0;
  int attempts = 2 * replyTimeout_;
  int remaining = expectedReplies > 0 ? expectedReplies : 1;
  if (!StartExchange(command)) return 0;
  for (;;) {
    if (remaining <= 0) return Finish(result);
    gotReply_ = 0;
    if (attempts <= 0) break;
    std::string line;
    int ended = 0;
    if (!NextLine(attempts, line, locked, ended)) return ended;
    const ReplyClass reply = classify(line);
    bool counts = true;
    if (reply == ReplyClass::kBusy && busy < kMaxBusyResends) {
      // The display is busy: the same bytes again a second later; this reply does not count.
      ++busy;
      devices_.clock->sleep_for(kOneSecond);
      if (!Send(command)) return 0;
      counts = false;
    } else if (reply == ReplyClass::kWait) {
      attempts = WaitAttempts();
      counts = false;
    } else if (reply == ReplyClass::kValue && value != nullptr) {
      *value = line.substr(0, kValueCapacity - 1);
    } else if (reply != ReplyClass::kAck) {
      result = 0;
      RecordFailure(reply, line, &locked);
    }
    if (counts) --remaining;
  }
  return TimedOut(locked);
}

int SerialLink::ExchangeAck(std::string_view command, int& locked, int expectedReplies) {
  return ExchangeOne(command, locked, expectedReplies, classify_ack_reply, nullptr);
}

int SerialLink::ExchangeValue(std::string_view command, std::string& value, int& locked,
                              int expectedReplies, int classify) {
  value = "?";
  const auto any_line_is_the_value = [](std::string_view) { return ReplyClass::kValue; };
  return ExchangeOne(command, locked, expectedReplies,
                     classify ? classify_value_reply
                              : static_cast<ReplyClass (*)(std::string_view)>(any_line_is_the_value),
                     &value);
}

int SerialLink::ExchangeLines(std::string_view command, std::string& text, int& locked) {
  text.clear();
  locked = 0;
  int result = 1;
  status_ = kReplyNone;
  cancelled_ = 0;
  int attempts = 2 * replyTimeout_;
  bool overflow = false;
  if (!StartExchange(command)) return 0;
  for (;;) {
    gotReply_ = 0;
    std::string line;
    int ended = 0;
    if (!NextLine(attempts, line, locked, ended)) return ended;
    const ReplyClass reply = classify_lines_reply(line);
    switch (reply) {
      case ReplyClass::kError:
      case ReplyClass::kLocked:
      case ReplyClass::kUnselected:
      case ReplyClass::kTimeout:
        RecordFailure(reply, line, &locked);
        return Finish(0);
      case ReplyClass::kEnd:
        return Finish(overflow ? 0 : result);
      case ReplyClass::kWait:
        attempts = WaitAttempts();
        break;
      default:
        if (!overflow && !AppendPart(text, line)) {
          overflow = true;
          LogOverflow();
        }
        break;
    }
  }
}

int SerialLink::CollectIds(std::string_view command, std::string& list, int& noError,
                           int collectMode) {
  noError = 1;
  ResetOutcome();
  list.clear();
  std::vector<int> ids;
  int attempts = 2 * replyTimeout_;
  if (!StartExchange(command)) return 0;
  auto joined = [&ids] {
    std::string text;
    for (const int id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
    return text;
  };
  bool over = false;
  while (!over && attempts > 0) {
    std::string line;
    const Pass pass = ReadReplyLine(attempts, line);
    if (pass == Pass::kCancelled) {
      list = joined();
      return 0;
    }
    if (pass == Pass::kSilence) break;  // running out of lines is the normal end
    const ReplyClass reply = classify_id_reply(line);
    switch (reply) {
      case ReplyClass::kError:
      case ReplyClass::kLocked:
      case ReplyClass::kUnselected:
      case ReplyClass::kTimeout:
        RecordFailure(reply, line, nullptr);
        if (reply == ReplyClass::kError) noError = 0;
        over = true;
        break;
      case ReplyClass::kWait:
        attempts = WaitAttempts();
        break;
      default: {
        const int id = ParseIdLine(line, collectMode != 0);
        const bool known = std::find(ids.begin(), ids.end(), id) != ids.end();
        // The IDs are 0..255, so a collection keeps a few hundred at most; a line that
        // repeats without end in plain mode is not kept past the result text's size.
        if ((!collectMode || !known) && ids.size() < kResultCapacity / 4) ids.push_back(id);
        attempts = 2 * replyTimeout_;
        break;
      }
    }
  }
  list = joined();
  if (!skipDrain_) Drain();
  return !list.empty() && noError ? 1 : 0;
}

}  // namespace pavicom
