#pragma once
// The line-protocol transport of one handle: it owns the port's system-wide lock and the port,
// writes one command text, reads the display's reply lines, classifies them and returns the
// outcome of each exchange as a value (link/exchange_outcome.h) for the command layer.
//
// Time: every wait of a second (for the lock, between open attempts, before re-sending after
// a busy reply) goes through the clock of LinkDevices; the silence allowed for a reply is
// counted in read attempts of one byte each, bounded by the port's read time-out. Tests give a
// ManualClock, a port of their own, or shorter read time-outs.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "link/exchange_outcome.h"
#include "link/line_text.h"
#include "link/replies.h"
#include "link/log_sink.h"
#include "platform/clock.h"
#include "platform/port_lock.h"
#include "platform/serial_port.h"
#include "settings/settings_file.h"

namespace pavicom {

// A multi-line reply is handed out in a text of at most this size (terminator included), the
// size of a handle's result text.
inline constexpr size_t kResultCapacity = 12000;
// A value is handed out in at most this size (terminator included).
inline constexpr size_t kValueCapacity = 256;
// ">error:busy" is answered by sending the command again at most this often per exchange.
inline constexpr int kMaxBusyResends = 30;

// The port's time-outs: each read call of n bytes may take read_constant + read_multiplier * n,
// each write call write_constant + write_multiplier * n; a drain reads with drain_constant.
struct LinkTimeouts {
  std::chrono::milliseconds read_constant{500};
  std::chrono::milliseconds read_multiplier{1};
  std::chrono::milliseconds write_constant{100};
  std::chrono::milliseconds write_multiplier{1};
  std::chrono::milliseconds drain_constant{100};

  // The port's deadlines while an exchange sends and awaits its reply.
  platform::SerialTimeouts exchange() const {
    return {read_multiplier, read_constant, write_multiplier, write_constant};
  }
  // The same while a drain reads the trailing lines: both constants are the drain's.
  platform::SerialTimeouts drain() const {
    return {read_multiplier, drain_constant, write_multiplier, drain_constant};
  }
};

// What the link reaches the world through.
struct LinkDevices {
  platform::Clock* clock = &platform::system_clock();
  // Opens a device at a baud rate (platform::open_serial_port).
  std::function<platform::SerialOpenResult(const std::string& device, int baudRate)> open_port;
  // The device of a port name (platform::com_port_device); empty: no such port.
  std::function<std::string(std::string_view portName)> resolve_port;
  LinkTimeouts timeouts;

  // The real ones: the system clock, serial devices through the COM mapping.
  static LinkDevices system();
};

class SerialLink : public DisplayProtocol {
 public:
  SerialLink(LogSink logger, const LinkSettings& settings, LinkDevices devices);
  // Reads its settings from "Pavisto.ini" and works on the real devices.
  explicit SerialLink(LogSink logger);
  ~SerialLink() override;
  SerialLink(const SerialLink&) = delete;
  SerialLink& operator=(const SerialLink&) = delete;

  // Takes the system-wide lock of the port, on its device: at most openTimeout waits of a
  // second, given up early when the cancel flag is set. 1 taken (or nothing to lock: a name no
  // port answers to, or a missing device), 0 not.
  int AcquirePortLock(std::string_view portName);
  // Opens the port: 1 open, -1 not (after its attempts: one for a missing port, openTimeout a
  // second apart for a busy or refused one). baudOverride 0 keeps the BaudRate setting.
  int OpenPort(std::string_view portName, int skipDrain, int replyTimeout, int baudOverride);
  // 1: the port was closed and is forgotten.
  int ClosePort();
  // 1: released (or there was no lock).
  int ReleasePortLock();

  // One reply line from the port (see ReadLine in line_text.h).
  size_t ReadLine(std::string& line, size_t capacity = kLineCapacity, bool* overlong = nullptr);

  // The set exchange: ok when acknowledged.
  ExchangeOutcome ExchangeAck(std::string_view command, int expectedReplies);
  // The query exchange: ok with the value (at most 255 characters) in `text` ("?" when none
  // came). classify 0 takes any line as the value.
  ExchangeOutcome ExchangeValue(std::string_view command, int expectedReplies, int classify);
  // The multi-line query: ok with the lines before "OK" joined by TABs in `text`.
  ExchangeOutcome ExchangeLines(std::string_view command);
  // Gathers the IDs that the displays on the line answer with, in arrival order, joined by ","
  // in `text`; collectMode keeps each ID once. ok when there is at least one and no error reply
  // (status kReplyError) came.
  ExchangeOutcome CollectIds(std::string_view command, int collectMode);

  // The line protocol's side of DisplayProtocol: the command's line text.
  bool framed() const override { return false; }
  ExchangeOutcome Query(const CommandText& command, int expectedReplies, int classify) override;
  ExchangeOutcome Send(const CommandText& command, int expectedReplies, bool noIdFrame) override;
  ExchangeOutcome QueryLines(const CommandText& command) override;
  // The line protocol has no key codes: nothing is sent, the outcome fails.
  ExchangeOutcome SendKeyCode(std::string_view code, bool noIdMode) override;

  // The caller's cancel flag (may be null), polled between read attempts and lock waits.
  void set_cancel_flag(const int* cancelFlag) { cancelFlag_ = cancelFlag; }

  int skipDrain() const { return skipDrain_; }
  int replyTimeout() const { return replyTimeout_; }
  int waitTimeout() const { return waitTimeout_; }
  int openTimeout() const { return openTimeout_; }
  int baudRate() const { return baudRate_; }
  bool port_open() const { return port_ != nullptr; }
  bool lock_held() const { return portLock_.has_value(); }

 protected:
  // What one pass of read attempts brought.
  enum class Pass { kLine, kSilence, kCancelled };

  // Time-outs, settling the line after a time-out, both purges, "[Send] %s", one write. False
  // (logged) on a short write, or when the line would not settle (nothing is sent).
  bool StartExchange(std::string_view command);
  // Writes `command` whole; false (logged "Failed to send command.") when it is not.
  bool Send(std::string_view command);
  // Up to `attempts` read attempts until a line comes; the line is sanitized, logged
  // "[Recv] %s" and marks outcome.gotReply. A cancel between attempts is logged and recorded.
  // `overlong` (when given) says that the line went on past its buffer.
  Pass ReadReplyLine(int attempts, std::string& line, ExchangeOutcome& outcome,
                     bool* overlong = nullptr);
  // The same for exchanges that end when no line comes: false after a cancel, or after
  // "Timeout..." with locked cleared. An over-long line is a line (see RecordOverlong).
  bool NextLine(int attempts, std::string& line, ExchangeOutcome& outcome,
                bool* overlong = nullptr);
  // Reads and logs ("[Recv:Skip] ...") what the display still sends until `quietReads` read
  // attempts in a row bring nothing (or, when cancellable, the cancel flag is set). False when a
  // line still came after `limit` on the clock: a line that never goes quiet ends the wait.
  bool DiscardUntilQuiet(int quietReads, std::chrono::seconds limit, bool cancellable);
  // The reply time-out in seconds (none below 0).
  std::chrono::seconds ReplyAllowance() const;
  // Reads and logs trailing lines until the line is quiet, with the short drain time-out, for
  // at most the reply time-out; a line still busy then is settled before the next command.
  void Drain();
  // Drains unless skipDrain is set, then returns `outcome` with `ok`.
  ExchangeOutcome Finish(ExchangeOutcome outcome, bool ok);
  // Ends an exchange whose pass found no line: "Timeout...", locked cleared. When the display
  // sent a line in this exchange (a WAIT, a busy reply, parts) it is still at work, and the line
  // is settled before the next command is sent.
  ExchangeOutcome TimedOut(ExchangeOutcome outcome);
  // Reads and discards what a display still sends after a time-out, until the line has been
  // quiet for as long as a reply is allowed; for at most the reply time-out plus the longest
  // wait a WAIT allows. False (logged, the line stays unsettled) when it never went quiet: the
  // command is then not sent, since a stray line would be taken for its reply.
  bool Settle();
  // The set and query exchanges: one reply awaited (WAIT and a re-sent busy reply do not
  // count), classified by `classify`; a value line goes to outcome.text when takeValue.
  ExchangeOutcome ExchangeOne(std::string_view command, int expectedReplies,
                              ReplyClass (*classify)(std::string_view), bool takeValue);
  // Records a reply that ends an exchange in failure: status, locked, log line.
  void RecordFailure(ReplyClass reply, std::string_view line, ExchangeOutcome& outcome);
  // Records a reply line longer than its buffer: one failed reply (status none).
  void RecordOverlong(std::string_view line) const;
  // Appends `part` to a multi-line text, TAB before it; false when it would not fit.
  static bool AppendPart(std::string& text, std::string_view part);
  // Says that a multi-line reply did not fit: the parts that did are kept, the exchange fails.
  void LogOverflow() const;

  void Log(int level, std::string_view text) const;
  void LogReply(int level, const char* format, std::string_view line) const;
  bool CancelRequested() const;
  // The read attempts that give the display `seconds` of silence: 2 per second, computed wide
  // and clamped, so that no setting overflows it.
  static int AttemptsFor(int seconds);
  // 2 x max(replyTimeout, waitTimeout): the read attempts allowed after a WAIT.
  int WaitAttempts() const;

  LogSink logger_;
  const int* cancelFlag_ = nullptr;
  int waitTimeout_ = 0;
  std::optional<platform::PortLock> portLock_;
  std::unique_ptr<platform::SerialPort> port_;
  // A line came in the current exchange.
  bool lineSeen_ = false;
  // An exchange timed out after the display had sent a line, or a drain found the line still
  // busy: it may still answer, so the next exchange settles the line first.
  bool unsettled_ = false;
  int skipDrain_ = 0;
  int replyTimeout_ = 0;
  int openTimeout_ = 0;
  int baudRate_ = 0;
  LinkDevices devices_;
};

}  // namespace pavicom
