/*
 * Connects the command handlers to one link and to the services around it. Attempt repeats an
 * exchange and keeps each outcome in last_, from which a handler takes its value before Store
 * appends it. Afterwards CodeOf turns the handler's end into a result code and, for kFailed, lets
 * FailureCode read last_ again. A failing exchange must therefore pass through Attempt or Keep, or
 * the code would describe an earlier one.
 */
#include "commands/session.h"

#include "commands/result_codes.h"
#include "platform/local_time.h"
#include "settings/result_file.h"

namespace pavicom {

CommandServices CommandServices::system(LogWriter& writer) {
  CommandServices services;
  services.log = log_to(writer);
  services.log_once = [](int level, std::string_view text) { pavicom::log_once(level, text); };
  services.publish = [](std::string_view key, std::string_view value) {
    publish_result(key, value);  // the command goes on whether or not it was published
  };
  services.local_time = platform::local_time_now;
  services.model_family = library_model_family();
  return services;
}

Session::Session(SerialLink& link, CommandOptions& options, CommandServices services)
    : link_(link),
      options_(options),
      services_(std::move(services)) {}

void Session::Log(int level, std::string_view text) const {
  // A service may be left unset; calling an empty std::function would throw, so the line is
  // dropped instead.
  if (services_.log) services_.log(level, text);
}

void Session::LogOnce(int level, std::string_view text) const {
  if (services_.log_once) services_.log_once(level, text);
}

std::tm Session::LocalTime() const {
  if (services_.local_time) return services_.local_time();
  return std::tm{};
}

ModelFamily Session::FamilyOf(std::string_view model) const {
  if (!services_.model_family) {
    ModelFamily none;
    none.error = "no model-family lookup";
    return none;
  }
  return services_.model_family(model);
}

bool Session::Store(std::string_view key, std::string_view value) {
  const bool appended = result_.append(value);
  // Publishing does not depend on the append: a value too long for the result text still reaches
  // the result file, and the return value speaks of the append alone.
  if (!key.empty() && services_.publish) services_.publish(key, value);
  return appended;
}

void Session::StoreEach(std::initializer_list<std::string_view> keys, std::string_view value) {
  for (const std::string_view key : keys) Store(key, value);
}

void Session::StoreFailure(AttemptEnd end, std::initializer_list<std::string_view> keys,
                           std::string_view retryOver) {
  if (end == AttemptEnd::kExhausted) Log(kLogError, retryOver);
  // A locked end stores "ERR" just as an exhausted one does, but without the log line.
  StoreEach(keys, end == AttemptEnd::kCancelled ? "Cancel" : "ERR");
}

AttemptEnd Session::Attempt(const std::function<ExchangeOutcome()>& exchange,
                            bool stopOnLocked) {
  // With a retryCount of 0 or less the exchange never runs: the end is kExhausted and last_ keeps
  // what it held before.
  for (int attempt = 0; attempt < options_.retryCount; ++attempt) {
    const ExchangeOutcome& outcome = Keep(exchange());
    if (outcome.ok) return AttemptEnd::kSuccess;
    if (outcome.cancelled) return AttemptEnd::kCancelled;
    if (outcome.locked && stopOnLocked) return AttemptEnd::kLocked;
  }
  return AttemptEnd::kExhausted;
}

// The reference returned is to last_ itself, so the next Keep changes what it shows.
const ExchangeOutcome& Session::Keep(ExchangeOutcome outcome) {
  last_ = std::move(outcome);
  return last_;
}

ExchangeOutcome Session::Query(std::string_view line, std::string_view command,
                               std::string_view data, int classify) {
  return link_.Query({line, command, data}, options_.expectedReplies, classify);
}

ExchangeOutcome Session::Send(std::string_view line, std::string_view command,
                              std::string_view data, bool noIdFrame) {
  return link_.Send({line, command, data}, options_.expectedReplies, noIdFrame);
}

int Session::FailureCode() const {
  // Cancel and silence are tested before the status, which counts only once a reply has come; a
  // cancelled exchange gives 11 even when it also had no reply.
  if (last_.cancelled) return kResultCancelled;
  if (!last_.gotReply) return kResultNoReply;
  switch (last_.status) {
    case kReplyError:
      return kResultErrorReply;
    case kReplyLocked:
      return kResultLocked;
    case kReplyUnselected:
      return kResultUnselected;
    default:
      return kResultFailed;
  }
}

int Session::CodeOf(HandlerResult result) const {
  switch (result) {
    case HandlerResult::kDone:
      return kResultSuccess;
    case HandlerResult::kBadOption:
      return kResultBadOption;
    case HandlerResult::kRefused:
      return kResultFailed;
    case HandlerResult::kFailed:
      break;
  }
  return FailureCode();
}

}  // namespace pavicom
