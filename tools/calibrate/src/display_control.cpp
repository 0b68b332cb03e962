/*
 * Loads the display-control library at run time and wraps four of its plain C functions. The
 * constructor looks them up once, and open() then hands out a Handle that sends commands and
 * closes the connection when destroyed. Problems with the library do not throw: they leave a text
 * in error_ and calls_ empty, and open() returns null. A Handle calls through its DisplayControl,
 * which must outlive it.
 */
#include "display_control.h"

#include <vector>

namespace calibrate {
namespace {

// The export shapes (the library's API; plain C functions).
using OpenEx = void* (*)(const char* port, const char* text1, const char* text2, unsigned options, int* cancel);
using Close = int (*)(void* handle);
using SetCommand = int (*)(void* handle, const char* name, const char* option);
using GetCommand = int (*)(void* handle, const char* name, char* out);

// The out buffer of a get holds a result text of at most this many bytes.
constexpr size_t kResultTextSize = 12000;

}  // namespace

struct DisplayControl::Calls {
  OpenEx open_ex;
  Close close;
  SetCommand set_command;
  GetCommand get_command;
};

DisplayControl::DisplayControl(const std::string& library) : library_(library) {
  if (!library_.loaded()) {
    error_ = "the display-control library " + library + " cannot be loaded: " + library_.error();
    return;
  }
  Calls calls{library_.function<OpenEx>("PVSIF_OpenEx"), library_.function<Close>("PVSIF_Close"),
              library_.function<SetCommand>("PVSIF_SetCommand"), library_.function<GetCommand>("PVSIF_GetCommand")};
  // All or nothing: with a single export absent calls_ stays empty, so code that finds it set can
  // use all four.
  if (!calls.open_ex || !calls.close || !calls.set_command || !calls.get_command) {
    error_ = "the display-control library " + library + " lacks an export: " + library_.error();
    return;
  }
  calls_ = std::make_unique<Calls>(calls);
}

// Defined here because destroying calls_ needs the complete Calls type, which only this file has.
DisplayControl::~DisplayControl() = default;

std::unique_ptr<DisplayControl::Handle> DisplayControl::open(const std::string& port) const {
  if (!calls_) return nullptr;
  void* handle = calls_->open_ex(port.c_str(), nullptr, nullptr, 0, nullptr);
  // Null stands for a port that did not open as well as for an unusable library.
  if (handle == nullptr) return nullptr;
  return std::unique_ptr<Handle>(new Handle(*this, handle));
}

DisplayControl::Handle::~Handle() { control_.calls_->close(handle_); }

int DisplayControl::Handle::set(const std::string& name, const std::string& option) {
  return control_.calls_->set_command(handle_, name.c_str(), option.c_str());
}

int DisplayControl::Handle::get(const std::string& name, std::string* text) {
  std::vector<char> out(kResultTextSize, '\0');
  const int code = control_.calls_->get_command(handle_, name.c_str(), out.data());
  // Forces an end to the text, so that the copy below stops inside the buffer: of 12000 bytes at
  // most 11999 are text.
  out.back() = '\0';
  *text = out.data();
  return code;
}

std::string display_control_code_meaning(int code) {
  switch (code) {
    case 0: return "success";
    case 1: return "failed (an unclassified reply, or the display ID could not be locked)";
    case 4: return "invalid handle";
    case 5: return "unknown or unsupported command name";
    case 6: return "command option out of range or not recognised";
    case 7: return "the COM port cannot be opened";
    case 8: return "no reply from the display (time-out)";
    case 9: return "the display answered with an error";
    case 10: return "the display answered LOCKED";
    case 11: return "cancelled";
    case 14: return "the display answered UNSELECTED";
    default: return "a code the library does not document";
  }
}

}  // namespace calibrate
