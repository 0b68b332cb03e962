/*
 * Runs the commands of one display port, opening the port only when a command needs it. Configure
 * and then CreateLink must come first: they settle the options, take the port's lock and build the
 * session on the link. RunCommand and CommunicateNP go through EnsureOpen, which opens the port
 * and, outside no-ID mode, locks the display's ID, and which does nothing while portOpen_ is set.
 * CloseLink undoes that open and DestroyLink undoes CreateLink, in that order. No method takes
 * busy() itself; callers hold it once the handle is in the list.
 */
#include "display_interface.h"

#include "commands/command_names.h"
#include "commands/dispatch.h"
#include "commands/display_ids.h"
#include "commands/raw_commands.h"
#include "commands/result_codes.h"
#include "link/new_protocol_link.h"
#include "platform/format.h"
#include "settings/text.h"

namespace pavicom {
namespace {

// A caller's text for a log line: "(null)" for a null pointer.
const char* shown(const char* text) { return text != nullptr ? text : "(null)"; }

}  // namespace

HandleEnvironment HandleEnvironment::system() {
  HandleEnvironment environment;
  environment.devices = LinkDevices::system();
  // The two settings readers are stored, not called, so the settings are read when Configure and
  // CreateLink run for each handle.
  environment.link_settings = read_link_settings;
  environment.handle_settings = read_handle_settings;
  environment.services = CommandServices::system;
  return environment;
}

// The logger takes its clock from the environment_ member, since the parameter has been moved from
// by then; this needs environment_ declared before logger_.
DisplayInterface::DisplayInterface(std::string portName, HandleEnvironment environment)
    : environment_(std::move(environment)),
      logger_(*environment_.devices.clock),
      portName_(upper(portName)) {}

// The session refers to the link, so it goes first. No ID unlock is sent here; that takes a
// CloseLink beforehand.
DisplayInterface::~DisplayInterface() {
  session_.reset();
  link_.reset();
}

void DisplayInterface::Configure(const OpenRequest& request) {
  newProtocol_ = request.newProtocol;
  baudRate_ = request.baudRate;
  bit31Flag_ = request.bit31Flag;
  skipDrain_ = request.skipDrain;
  cancelFlag_ = request.cancelFlag;
  text1_ = request.text1;
  text2_ = request.text2;
  options_.noIdMode = request.noIdMode;
  options_.checkBeforeSet = request.checkBeforeSet;
  options_.expectedReplies = 1;
  // No-ID mode wins over a given ID: a request with ID 7 and noIdMode set is run with ID 0.
  options_.displayId = request.noIdMode ? 0 : request.displayId;
  const HandleSettings settings = environment_.handle_settings();
  // Only 0 means "use the setting". With settings of 5 and 2, a request of time-out 3 and retry 0
  // gives 3 and 2, while a negative number is kept.
  replyTimeout_ = request.replyTimeout != 0 ? request.replyTimeout : settings.reply_timeout;
  options_.retryCount = request.retryCount != 0 ? request.retryCount : settings.retry;
}

bool DisplayInterface::CreateLink() {
  // A second call changes nothing and gives false, so the link and lock already held are not
  // replaced.
  if (link_) return false;
  const LinkSettings settings = environment_.link_settings();
  if (newProtocol_) {
    link_ = std::make_unique<NewProtocolLink>(log_to(logger_), settings, environment_.devices,
                                              options_.displayId);
  } else {
    link_ = std::make_unique<SerialLink>(log_to(logger_), settings, environment_.devices);
  }
  link_->set_cancel_flag(cancelFlag_);
  // A name that no port answers to (COM0, COM257, COM1x) has nothing to lock: the handle's
  // commands fail as those of a missing port do.
  if (!link_->AcquirePortLock(portName_)) {
    link_.reset();
    return false;
  }
  session_ = std::make_unique<Session>(*link_, options_, environment_.services(logger_));
  return true;
}

// Expects CloseLink to have run: portOpen_ is not reset here, and EnsureOpen would take a port
// still marked open as ready although the session is gone. The lock is released through the link,
// so the link is dropped last.
void DisplayInterface::DestroyLink() {
  if (!link_) return;
  session_.reset();
  link_->ReleasePortLock();
  link_.reset();
}

int DisplayInterface::EnsureOpen() {
  if (portOpen_) return kResultSuccess;
  if (!link_) return kResultCannotOpen;
  logger_.write(kLogTrace, platform::format("Try to open %s ...", portName_.c_str()));
  // A close before took the cancel flag off the link; this open may be cancelled again.
  link_->set_cancel_flag(cancelFlag_);
  if (link_->OpenPort(portName_, skipDrain_, replyTimeout_, baudRate_) == -1) {
    return kResultCannotOpen;
  }
  const std::string flags = platform::format("ID=%d, Retry=%d, Timeout=%d, flag=%d,%d,%d",
                                        options_.displayId, options_.retryCount, replyTimeout_,
                                        options_.checkBeforeSet, options_.noIdMode, skipDrain_);
  const std::string baud = baudRate_ != 0 ? platform::format(", BaudRate=%d", baudRate_) : "";
  logger_.write(kLogTrace, platform::format("%s%s Opened successfully. (%s%s).",
                                       newProtocol_ ? "::New::" : "", portName_.c_str(),
                                       flags.c_str(), baud.c_str()));
  // Set before the ID lock is tried, because CloseLink returns at once while this is 0 and would
  // leave the port open after a refused lock.
  portOpen_ = 1;
  session_->Keep({});  // a port opened anew has had no exchange yet
  if (options_.noIdMode) {
    options_.idLockMode = 0;
    return kResultSuccess;
  }
  if (LockIdAtOpen(*session_)) return kResultSuccess;
  // The lock's own outcome, before the unlock of the close replaces the last one kept.
  const int code = session_->FailureCode();
  // With the port closed again, the next command starts the whole open afresh, ID lock included.
  CloseLink();
  return code;
}

void DisplayInterface::CloseLink() {
  if (!portOpen_) return;
  link_->set_cancel_flag(nullptr);  // the unlock must not be cut short
  UnlockIdAtClose(*session_);
  link_->ClosePort();
  logger_.write(kLogTrace, "COM port Closed");
  portOpen_ = 0;
}

void DisplayInterface::LogOnce(int level, const std::string& text) const {
  if (session_) {
    session_->LogOnce(level, text);
  } else {
    log_once(level, text);
  }
}

// Turns a failed open into one log line and the code the caller gets. A code without a case of its
// own becomes kResultCannotOpen.
int DisplayInterface::OpenFailure(int code, const char* prefix, bool framedTable) {
  const char* port = portName_.c_str();
  const int id = options_.displayId;
  switch (code) {
    case kResultUnselected:
      LogOnce(kLogError, platform::format("%s Serial Unselected (%s)", prefix, port));
      return code;
    case kResultCancelled:
      LogOnce(kLogTrace, platform::format("%s User cancel to Open.", prefix));
      return code;
    case kResultFailed:
    case kResultErrorReply:
      // A framed query gives 1 for both codes here: an error reply (9) to the ID lock comes back
      // as 1, while RunCommand passes the 9 on. Locked, unselected, cancelled and no-reply keep
      // their codes in both.
      if (framedTable) {
        LogOnce(kLogError, platform::format("%s Open error (%s)", prefix, port));
        return kResultFailed;
      }
      if (code == kResultFailed) {
        LogOnce(kLogError, platform::format("%s Cannot Lock ID (%s, ID=%d)", prefix, port, id));
      } else {
        LogOnce(kLogError,
                platform::format("%s Error Returned. Cannot Lock ID (%s, ID=%d)", prefix, port, id));
      }
      return code;
    case kResultLocked:
      LogOnce(kLogError, platform::format("%s Serial Locked (%s)", prefix, port));
      return code;
    case kResultNoReply:
      LogOnce(kLogError, platform::format("%s Cannot open because of timeout (%s)", prefix, port));
      return code;
    default:
      LogOnce(kLogError, platform::format("%s Cannot open (%s)", prefix, port));
      return kResultCannotOpen;
  }
}

int DisplayInterface::RunCommand(bool set, const char* name, const char* option, char* out) {
  const char* prefix = set ? "[Set]" : "[Get]";
  // The port is opened before the name is looked up, so an unknown name still opens it, and a
  // failed open is reported in place of kResultUnknownCommand.
  const int opened = EnsureOpen();
  if (opened != kResultSuccess) return OpenFailure(opened, prefix, false);
  const int index = name != nullptr ? FindCommand(name) : -1;
  if (index < 0) {
    LogOnce(kLogError, platform::format("%s Invalid Command(%s)", prefix, shown(name)));
    return kResultUnknownCommand;
  }
  // The session outlives the command, so its result is emptied first; otherwise a get that fails
  // early would hand out the text of the one before.
  session_->result().clear();
  const int code = set ? RunSet(index, option != nullptr ? option : "", *session_)
                       : RunGet(index, name, *session_);
  // Copied whatever the code is, so that a get that failed still gives the caller the text
  // gathered so far.
  if (!set) session_->result().copy_out(out, kResultCapacity);
  if (set && code == kResultSuccess && index == kCmdCommand &&
      EntersBinaryMode(*session_, option != nullptr ? option : "")) {
    ReleasePortForBinaryMode();
  }
  return code;
}

void DisplayInterface::ReleasePortForBinaryMode() {
  // The display now speaks its binary protocol, to a program that opens the port itself. The
  // port is let go (without the ID unlock, which the display would take for binary data); its
  // lock stays with the handle until the handle is closed, so that no other program takes the
  // port while the display is in binary mode. A later command opens the port again.
  link_->ClosePort();
  // With this at 0 a later CloseLink sends no unlock, while DestroyLink still releases the port's
  // lock because the link is kept.
  portOpen_ = 0;
  logger_.write(kLogTrace, "COM port Closed");
}

int DisplayInterface::CommunicateNP(const char* command, const char* data, char* out,
                                    int outSize, int before) {
  // Checked before EnsureOpen, so a handle of the line protocol is refused without its port being
  // opened.
  if (session_ == nullptr || !session_->framed()) {
    LogOnce(kLogError, "[NewP] Opened old protocol...");
    return kResultFailed;
  }
  const int opened = EnsureOpen();
  if (opened != kResultSuccess) return OpenFailure(opened, "[NewP]", true);
  const std::string data_text = data != nullptr ? data : "";
  // The frame is built here only as a trial and thrown away: an empty one means that the command
  // and data cannot be framed. A null command is tested first, since the later checks read it.
  if (command == nullptr || has_line_control(command) || has_line_control(data_text) ||
      NpBuildFrame({options_.displayId, false}, command, data_text, false).empty()) {
    LogOnce(kLogError, platform::format("[NewP] Invalid Command(%s)", shown(command)));
    return command == nullptr ? kResultUnknownCommand : kResultBadOption;
  }
  logger_.write(kLogTrace, platform::format("[NewP]:(before=%d) %s %s", before != 0 ? 1 : 0, command,
                                       data_text.c_str()));
  const AttemptEnd end =
      session_->Attempt([&] { return session_->Query("", command, data_text); });
  if (end != AttemptEnd::kSuccess) {
    // Only running out of retries gets this line; other failed ends are told by their code alone.
    if (end == AttemptEnd::kExhausted) logger_.write(kLogError, "Retry Over!");
    return session_->FailureCode();
  }
  const std::string& text = session_->last().text;
  if (out != nullptr && outSize > 0) {
    // One byte is kept for the terminator, which string::copy does not write: a reply of 10
    // characters with outSize 8 gives 7 characters and the zero at out[7]. The check above keeps
    // outSize - 1 from wrapping.
    const size_t size = std::min(text.size(), static_cast<size_t>(outSize) - 1);
    text.copy(out, size);
    out[size] = '\0';
  }
  return kResultSuccess;
}

}  // namespace pavicom
