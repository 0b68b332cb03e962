#pragma once
// The display-control library's API (the PVSIF_ exports of libpavicom.so), loaded as a library
// as a front end loads it, and one open handle of it at a time.
//
// A handle holds the port's system-wide lock from its open to its close, and the port itself
// from its first command; the transfer program needs both, so the run keeps a handle only for
// the commands of one step and closes it before a transfer.
#include <cstdint>
#include <memory>
#include <string>

#include "devices/shared_library.h"

namespace calibrate {

class DisplayControl {
 public:
  // Loads the library; loaded() tells whether it worked, error() why not.
  explicit DisplayControl(const std::string& library);
  ~DisplayControl();
  DisplayControl(const DisplayControl&) = delete;
  DisplayControl& operator=(const DisplayControl&) = delete;

  bool loaded() const { return calls_ != nullptr; }
  const std::string& error() const { return error_; }

  class Handle {
   public:
    ~Handle();
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    // A named command's set with its option (PVSIF_SetCommand); the library's result code.
    int set(const std::string& name, const std::string& option);
    // A named command's get (PVSIF_GetCommand): the library's result code, and its text.
    int get(const std::string& name, std::string* text);

   private:
    friend class DisplayControl;
    Handle(const DisplayControl& control, void* handle) : control_(control), handle_(handle) {}
    const DisplayControl& control_;
    void* handle_;
  };

  // Opens a handle of `port` ("COMn") with the option word of the library (0: display ID 0 and
  // the library's settings for retries, reply time-out and baud rate); null when the library
  // refuses it (no COM port name, or the port's lock is held by another program).
  std::unique_ptr<Handle> open(const std::string& port, uint32_t options = 0) const;

 private:
  struct Calls;
  SharedLibrary library_;
  std::unique_ptr<Calls> calls_;
  std::string error_;
};

// What a result code of the library means, for the message of a failed step.
std::string display_control_code_meaning(int code);

}  // namespace calibrate
