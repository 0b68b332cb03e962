#pragma once
// The line-protocol transport of one handle: it owns the port's system-wide lock and the port,
// writes one command text, reads the display's reply lines, classifies them and leaves the
// outcome (gotReply, status, cancelled) for the command layer.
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

#include "link/line_text.h"
#include "link/replies.h"
#include "link/log_sink.h"
#include "platform/clock.h"
#include "platform/port_lock.h"
#include "platform/serial_port.h"
#include "settings/settings_file.h"

namespace pavicom {

// The classification of the reply that ended the last exchange. Framed exchanges also leave
// the raw parse values there (0 unparseable, -3 NEXT out of place).
enum ReplyStatus : int {
  kReplyNone = 0,
  kReplyError = 1,
  kReplyLocked = 2,
  kReplyUnselected = 3,
};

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

class SerialLink {
 public:
  SerialLink(LogSink logger, const LinkSettings& settings, LinkDevices devices);
  // Reads its settings from "Pavisto.ini" and works on the real devices.
  explicit SerialLink(LogSink logger);
  virtual ~SerialLink();
  SerialLink(const SerialLink&) = delete;
  SerialLink& operator=(const SerialLink&) = delete;

  // Takes the system-wide lock of the port, on its device: at most openTimeout waits of a
  // second, given up early when the cancel flag is set. 1 taken (or no device to lock), 0 not.
  int AcquirePortLock(std::string_view portName);
  // Opens the port: 1 open, -1 not (after its attempts: one for a missing port, openTimeout a
  // second apart for a busy or refused one). baudOverride 0 keeps the BaudRate setting.
  int OpenPort(std::string_view portName, int skipDrain, int replyTimeout, int baudOverride);
  // 1: the port was closed and is forgotten.
  int ClosePort();
  // 1: released (or there was no lock).
  int ReleasePortLock();

  // One reply line from the port (see ReadLine in line_text.h).
  size_t ReadLine(std::string& line, size_t capacity = kLineCapacity);

  // The set exchange: 1 when acknowledged. locked: 1 after LOCKED or UNSELECTED.
  int ExchangeAck(std::string_view command, int& locked, int expectedReplies);
  // The query exchange: 1 with the value (at most 255 characters) in `value`. classify 0
  // takes any line as the value.
  int ExchangeValue(std::string_view command, std::string& value, int& locked,
                    int expectedReplies, int classify);
  // The multi-line query: 1 with the lines before "OK" joined by TABs in `text`.
  int ExchangeLines(std::string_view command, std::string& text, int& locked);
  // Gathers the IDs that the displays on the line answer with, in arrival order, joined by
  // ","; collectMode keeps each ID once. 1 when there is at least one and no error reply came.
  int CollectIds(std::string_view command, std::string& list, int& noError, int collectMode);

  // The caller's cancel flag (may be null), polled between read attempts and lock waits.
  void set_cancel_flag(const int* cancelFlag) { cancelFlag_ = cancelFlag; }

  int gotReply() const { return gotReply_; }
  int status() const { return status_; }
  int cancelled() const { return cancelled_; }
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

  // Time-outs, both purges, "[Send] %s", one write. False (logged) on a short write.
  bool StartExchange(std::string_view command);
  // Writes `command` whole; false (logged "Failed to send command.") when it is not.
  bool Send(std::string_view command);
  // Up to `attempts` read attempts until a line comes; the line is sanitized, logged
  // "[Recv] %s" and marks gotReply. A cancel between attempts is logged and recorded.
  Pass ReadReplyLine(int attempts, std::string& line);
  // The same for exchanges that end when no line comes: false with the exchange's result in
  // `ended` (0 after a cancel, or after "Timeout..." with locked cleared).
  bool NextLine(int attempts, std::string& line, int& locked, int& ended);
  // Reads and logs trailing lines until the line is quiet, with the short drain time-out.
  void Drain();
  // Drains unless skipDrain is set, then returns `result`.
  int Finish(int result);
  // Ends an exchange whose pass found no line: "Timeout...", locked cleared.
  int TimedOut(int& locked);
  // The set and query exchanges: one reply awaited (WAIT and a re-sent busy reply do not
  // count), classified by `classify`; a value line goes to `value`.
  int ExchangeOne(std::string_view command, int& locked, int expectedReplies,
                  ReplyClass (*classify)(std::string_view), std::string* value);
  // Records a reply that ends an exchange in failure: status, locked (when given), log line.
  void RecordFailure(ReplyClass reply, std::string_view line, int* locked);
  // Appends `part` to a multi-line text, TAB before it; false when it would not fit.
  static bool AppendPart(std::string& text, std::string_view part);
  // Says that a multi-line reply did not fit: the parts that did are kept, the exchange fails.
  void LogOverflow() const;

  void Log(int level, std::string_view text) const;
  void LogReply(int level, const char* format, std::string_view line) const;
  void ResetOutcome();
  bool CancelRequested() const;
  // 2 x max(replyTimeout, waitTimeout): the read attempts allowed after a WAIT.
  int WaitAttempts() const;

  LogSink logger_;
  const int* cancelFlag_ = nullptr;
  int cancelled_ = 0;
  int waitTimeout_ = 0;
  std::optional<platform::PortLock> portLock_;
  std::unique_ptr<platform::SerialPort> port_;
  int gotReply_ = 0;
  int status_ = kReplyNone;
  int skipDrain_ = 0;
  int replyTimeout_ = 0;
  int openTimeout_ = 0;
  int baudRate_ = 0;
  LinkDevices devices_;
};

}  // namespace pavicom
