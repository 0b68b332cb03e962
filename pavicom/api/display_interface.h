#pragma once
// The handle: one display port's link, settings, log and command session, from open to close.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "commands/session.h"
#include "link/serial_link.h"
#include "open_options.h"
#include "settings/log_writer.h"
#include "settings/settings_file.h"

namespace pavicom {

// What a handle reaches the world through: the link's devices and settings, the handle's
// settings and the commands' services. The system's, or a test's.
struct HandleEnvironment {
  LinkDevices devices;
  std::function<LinkSettings()> link_settings;
  std::function<HandleSettings()> handle_settings;
  std::function<CommandServices(LogWriter&)> services;

  static HandleEnvironment system();
};

class DisplayInterface {
 public:
  DisplayInterface(std::string portName, HandleEnvironment environment);
  ~DisplayInterface();
  DisplayInterface(const DisplayInterface&) = delete;
  DisplayInterface& operator=(const DisplayInterface&) = delete;

  // Takes the request's settings: a time-out or retry count of 0 becomes the setting's, the
  // ID 0 in no-ID mode.
  void Configure(const OpenRequest& request);
  // Creates the link for the protocol and takes the port's lock; false (nothing kept) when the
  // lock is not had.
  bool CreateLink();
  // Opens the port when it is not open and locks the handle's ID: kResultSuccess, else the
  // code of the failure (kResultCannotOpen, or the ID lock's own, as Session::FailureCode).
  int EnsureOpen();
  // Gives the ID lock back and closes the port, when it is open.
  void CloseLink();
  // Releases the port's lock and drops the link.
  void DestroyLink();

  // A set or get with its API log lines ("[Set]" / "[Get]"); a get copies the result into
  // `out` (kResultCapacity bytes) when it is not null.
  int RunCommand(bool set, const char* name, const char* option, char* out);
  // A framed query ("[NewP]").
  int CommunicateNP(const char* command, const char* data, char* out, int outSize, int before);

  // Held by every call on the handle, so that calls on one handle (a close among them) never
  // run at the same time.
  std::mutex& busy() { return busy_; }

  const std::string& portName() const { return portName_; }
  const CommandOptions& options() const { return options_; }
  int replyTimeout() const { return replyTimeout_; }
  int baudRate() const { return baudRate_; }
  int skipDrain() const { return skipDrain_; }
  bool portOpen() const { return portOpen_ != 0; }
  SerialLink* link() { return link_.get(); }

 private:
  // Logs the line of an EnsureOpen that failed with `code` and gives the call's code: the same
  // code, except that a framed query gives 1 ("Open error") for any refused ID lock.
  int OpenFailure(int code, const char* prefix, bool framedTable);
  void LogOnce(int level, const std::string& text) const;
  // After an accepted "FIRM0000": closes the port, keeps the port's lock.
  void ReleasePortForBinaryMode();

  HandleEnvironment environment_;
  LogWriter logger_;
  CommandOptions options_;
  std::unique_ptr<SerialLink> link_;
  std::unique_ptr<Session> session_;
  std::string portName_;
  int baudRate_ = 0;
  int portOpen_ = 0;
  int bit31Flag_ = 0;
  int skipDrain_ = 0;
  int replyTimeout_ = 0;
  int newProtocol_ = 0;
  const int* cancelFlag_ = nullptr;
  std::string text1_;  // kept for the caller, not used
  std::string text2_;
  std::mutex busy_;
};

}  // namespace pavicom
