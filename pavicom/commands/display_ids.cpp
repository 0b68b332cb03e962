/*
 * Sends the ID commands of a shared line: locking onto one display, numbering or clearing IDs, and
 * listing them. Locking brackets the life of the port, with LockIdAtOpen after opening and
 * UnlockIdAtClose before closing, and both go through LockId. The two listing commands differ only
 * in an IdQuery record and share one retry loop. A framed session skips the lock and refuses the
 * listings.
 */
#include "commands/display_ids.h"

#include "commands/members.h"
#include "commands/value_families.h"
#include "platform/format.h"

namespace pavicom {
namespace {

constexpr char kTargetIdKey[] = "targetid";

// Keeps the handle's ID mode for the life of the object, whatever a command sets it to.
class IdLockModeGuard {
 public:
  IdLockModeGuard(Session& session, int mode)
      : options_(session.options()), saved_(options_.idLockMode) {
    options_.idLockMode = mode;
  }
  ~IdLockModeGuard() { options_.idLockMode = saved_; }
  IdLockModeGuard(const IdLockModeGuard&) = delete;
  IdLockModeGuard& operator=(const IdLockModeGuard&) = delete;

 private:
  // Must stay declared before saved_: members are initialised in declaration order, and saved_ is
  // read through this reference. The guard must not outlive the session whose options it refers
  // to.
  CommandOptions& options_;
  int saved_;
};

struct IdQuery {
  const char* log;
  const char* framed_refusal;
  const char* line;
  int collect_mode;
  const char* key;
};

constexpr IdQuery kCollectIds{"Set & Collect ID connecting",
                              "New protocol is not support Collect ID.", "IDST001+\r\n", 1,
                              "checkid"};
constexpr IdQuery kReadIds{"Get ID connecting", "New protocol is not support Get ID.",
                           "IDST???+\r\n", 0, "getid"};

HandlerResult query_ids(Session& session, const IdQuery& query) {
  session.Log(kLogTrace, query.log);
  if (session.framed()) {
    session.Log(kLogError, query.framed_refusal);
    return HandlerResult::kRefused;
  }
  // With a retryCount of 0 or less nothing is sent, and the query ends as exhausted below.
  for (int attempt = 0; attempt < session.options().retryCount; ++attempt) {
    const ExchangeOutcome& outcome =
        session.Keep(session.link().CollectIds(query.line, query.collect_mode));
    if (outcome.ok) {
      session.Store(query.key, outcome.text);
      return HandlerResult::kDone;
    }
    // A cancel ends the loop at once, whatever attempts remain, and is stored as "Cancel" to tell
    // it from a failure.
    if (outcome.cancelled) {
      session.Store(query.key, "Cancel");
      return HandlerResult::kFailed;
    }
    // Only an error line is worth another try: silence or a lone end means no IDs.
    if (outcome.status != kReplyError) {
      session.Store(query.key, "ERR");
      return HandlerResult::kFailed;
    }
  }
  session.StoreFailure(AttemptEnd::kExhausted, {query.key}, "Retry Over!");
  return HandlerResult::kFailed;
}

}  // namespace

int LockId(Session& session, int id) {
  if (session.framed()) return 1;
  session.Log(kLogTrace, platform::format("Set target ID (lock) - %d.", id));
  // The number is padded with spaces to four places, so ID 7 is sent as "IDLK   7".
  const std::string line = platform::format("IDLK%4d\r\n", id);
  const AttemptEnd end = session.Attempt([&] { return session.link().ExchangeAck(line, 1); });
  if (end != AttemptEnd::kSuccess) {
    session.StoreFailure(end, {kTargetIdKey}, "Retry Over!");
    return 0;
  }
  session.Store(kTargetIdKey, std::to_string(id));
  return 1;
}

int LockIdAtOpen(Session& session) {
  // Set even when the handle has no ID, so later sets use this form in either case. An ID of 0
  // then sends no lock and counts as success.
  session.options().idLockMode = 1;
  const int id = session.options().displayId;
  return id != 0 ? LockId(session, id) : 1;
}

void UnlockIdAtClose(Session& session) {
  // Locking ID 0 is the release. The result is ignored, so a failure does not hold up the close.
  if (session.options().displayId != 0) LockId(session, 0);
}

HandlerResult SetId(Session& session, int id) { return SetNumberMember(session, kSetIdSet, id); }

HandlerResult SetIdForAll(Session& session, bool automatic) {
  session.Log(kLogTrace, automatic ? "Set ID automatically." : "Clear ID for all displays.");
  // The mode is changed only around this one set; the destructor puts the old one back on the
  // failure return as well as on success.
  const IdLockModeGuard every_display(session, 0);
  if (SetNumber(session, automatic ? 1 : 0, kSetIdSet.code, kSetIdSet.key, true) < 0) {
    return HandlerResult::kFailed;
  }
  session.Store(kSetIdSet.key, "auto");
  return HandlerResult::kDone;
}

HandlerResult CollectDisplayIds(Session& session) { return query_ids(session, kCollectIds); }

HandlerResult ReadDisplayIds(Session& session) { return query_ids(session, kReadIds); }

}  // namespace pavicom
