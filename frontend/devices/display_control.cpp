/*
 * Binds four functions of the display-control library at run time and wraps its open handles in
 * objects that close themselves. Construction reports failure through error_ instead of throwing,
 * and open() then returns null. A handle calls through the function table of the object that
 * opened it, so that object must outlive its handles.
 */
#include "devices/display_control.h"

#include <vector>

#include "pavicom/pavicom.h"

namespace calibrate {
namespace {

// The export shapes, from the library's header.
using OpenEx = decltype(&PVSIF_OpenEx);
using Close = decltype(&PVSIF_Close);
using SetCommand = decltype(&PVSIF_SetCommand);
using GetCommand = decltype(&PVSIF_GetCommand);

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
  if (!calls.open_ex || !calls.close || !calls.set_command || !calls.get_command) {
    error_ = "the display-control library " + library + " lacks an export: " + library_.error();
    return;
  }
  // The table is stored only once all four exports are found, so loaded() means that each of them
  // can be called.
  calls_ = std::make_unique<Calls>(calls);
}

// Defined here because the unique_ptr member needs the complete Calls type to delete it, and the
// header only declares that type.
DisplayControl::~DisplayControl() = default;

std::unique_ptr<DisplayControl::Handle> DisplayControl::open(const std::string& port, uint32_t options) const {
  if (!calls_) return nullptr;
  void* handle = calls_->open_ex(port.c_str(), nullptr, nullptr, options, nullptr);
  // A refused open creates no Handle, so close is never called with a null handle.
  if (handle == nullptr) return nullptr;
  return std::unique_ptr<Handle>(new Handle(*this, handle));
}

DisplayControl::Handle::~Handle() { control_.calls_->close(handle_); }

int DisplayControl::Handle::set(const std::string& name, const std::string& option) {
  return control_.calls_->set_command(handle_, name.c_str(), option.c_str());
}

int DisplayControl::Handle::get(const std::string& name, std::string* text) {
  // The zero fill makes the text empty when the library writes nothing, and the forced last zero
  // keeps the string copy inside the buffer. The text is handed over whatever the result code, so
  // callers check the code first.
  std::vector<char> out(PVSIF_RESULT_SIZE, '\0');
  const int code = control_.calls_->get_command(handle_, name.c_str(), out.data());
  out.back() = '\0';
  *text = out.data();
  return code;
}

std::string display_control_code_meaning(int code) {
  switch (code) {
    case PVSIF_OK: return "success";
    case PVSIF_FAILED: return "failed (an unclassified reply, or the display ID could not be locked)";
    case PVSIF_INVALID_HANDLE: return "invalid handle";
    case PVSIF_UNKNOWN_COMMAND: return "unknown or unsupported command name";
    case PVSIF_BAD_OPTION: return "command option out of range or not recognised";
    case PVSIF_CANNOT_OPEN: return "the COM port cannot be opened";
    case PVSIF_NO_REPLY: return "no reply from the display (time-out)";
    case PVSIF_ERROR_REPLY: return "the display answered with an error";
    case PVSIF_LOCKED: return "the display answered LOCKED";
    case PVSIF_CANCELLED: return "cancelled";
    case PVSIF_UNSELECTED: return "the display answered UNSELECTED";
    default: return "a code the library does not document";
  }
}

}  // namespace calibrate
