#pragma once
// What the named and special commands of one handle work with: the handle's link and settings,
// its result text, its log and the services outside the line (result file, clock, model
// families). Every handler takes the session; the API's handle owns one.
#include <ctime>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "commands/model_family.h"
#include "commands/result_text.h"
#include "link/exchange_outcome.h"
#include "link/log_sink.h"
#include "link/serial_link.h"
#include "settings/settings_file.h"

namespace pavicom {

// The handle's settings that the commands follow.
struct CommandOptions {
  int displayId = 0;          // 0..255; 0: no ID addressing
  int retryCount = kDefaultRetry;  // attempts per command
  int idLockMode = 1;         // 1: sets use "%s%4d"; 0 (no-ID mode): "%s%3d+"
  int noIdMode = 0;           // frames of sets go to ID "0"
  int checkBeforeSet = 1;     // sets read the current value first and skip an equal write
  int expectedReplies = 1;    // replies a set awaits
};

// The world outside the line.
struct CommandServices {
  LogSink log;       // the handle's log
  LogSink log_once;  // messages of the dispatchers: one-shot log lines
  // Publishes a value under its key in the result file.
  std::function<void(std::string_view key, std::string_view value)> publish;
  std::function<std::tm()> local_time;
  ModelFamilyLookup model_family;

  // The real ones: `writer` for the handle's lines, one-shot lines, the result file, the
  // local time, the model-family library.
  static CommandServices system(LogWriter& writer);
};

// How a run of attempts ended.
enum class AttemptEnd { kSuccess, kCancelled, kLocked, kExhausted };

// How a handler ended; the dispatchers turn it into a result code.
enum class HandlerResult {
  kDone,       // success
  kFailed,     // an exchange failed: the code follows from its outcome
  kBadOption,  // refused before anything was sent, for its option (6)
  kRefused,    // refused before anything was sent: not possible on this handle or now (1)
};

class Session {
 public:
  Session(SerialLink& link, CommandOptions& options, CommandServices services);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  SerialLink& link() { return link_; }
  const SerialLink& link() const { return link_; }
  // Whether the handle speaks the framed protocol.
  bool framed() const { return link_.framed(); }
  CommandOptions& options() { return options_; }
  const CommandOptions& options() const { return options_; }
  ResultText& result() { return result_; }

  void Log(int level, std::string_view text) const;
  void LogOnce(int level, std::string_view text) const;
  std::tm LocalTime() const;
  ModelFamily FamilyOf(std::string_view model) const;

  // Appends `value` to the result text and, under a key, publishes it to the result file.
  // An empty key only appends. False when the result text had no room for it.
  bool Store(std::string_view key, std::string_view value);
  // `value` under every key.
  void StoreEach(std::initializer_list<std::string_view> keys, std::string_view value);
  // "Cancel" under every key after a cancel, else "ERR" (logging `retryOver` first when every
  // attempt failed). An empty key appends only.
  void StoreFailure(AttemptEnd end, std::initializer_list<std::string_view> keys,
                    std::string_view retryOver);

  // Up to retryCount attempts of `exchange`, ended early by a cancel and, with stopOnLocked, by
  // a LOCKED or UNSELECTED reply. Each outcome is kept (Keep); after a success last().text holds
  // what the exchange read.
  AttemptEnd Attempt(const std::function<ExchangeOutcome()>& exchange, bool stopOnLocked = true);
  // Keeps `outcome` as the last exchange's, the one FailureCode reads.
  const ExchangeOutcome& Keep(ExchangeOutcome outcome);
  const ExchangeOutcome& last() const { return last_; }

  // One query: `line` (CR LF included) on the line protocol, the frame of `command` and `data`
  // on the framed one (with the handle's ID). The value in the outcome's text.
  ExchangeOutcome Query(std::string_view line, std::string_view command, std::string_view data,
                        int classify = 1);
  // One set: `line` awaiting the handle's replies on the line protocol, the frame of `command`
  // and `data` on the framed one (to ID "0" when noIdFrame).
  ExchangeOutcome Send(std::string_view line, std::string_view command, std::string_view data,
                       bool noIdFrame);

  // The result code of a failed exchange, from the last outcome kept: cancelled 11, no reply
  // 8, an error 9, LOCKED 10, UNSELECTED 14, anything else 1.
  int FailureCode() const;
  // The result code of a handler's end.
  int CodeOf(HandlerResult result) const;

 private:
  SerialLink& link_;
  CommandOptions& options_;
  CommandServices services_;
  ResultText result_;
  ExchangeOutcome last_;
};

}  // namespace pavicom
