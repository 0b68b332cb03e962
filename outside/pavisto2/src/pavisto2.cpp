// Each ordinal of the second display-control library over the display-control library's API.
#include "pavisto2/pavisto2.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "pavicom/pavicom.h"
#include "platform/com_port.h"
#include "platform/serial_port.h"

namespace {

// The display-control library opens a handle's port with its first command; a handle is handed
// out here only when the port's device is there (as the port listing finds it), so that a port
// that cannot be used gives none.
PAVISTO2_HANDLE usable_or_none(const char* port, PAVISTO2_HANDLE handle) {
  if (handle == nullptr) return nullptr;
  const std::string device = platform::com_port_device(port);
  if (!device.empty() && platform::serial_device_present(device)) return handle;
  PVSIF_Close(handle);
  return nullptr;
}

bool is_com_kind(const char* kind) {
  return kind != nullptr && (kind[0] == 'C' || kind[0] == 'c') &&
         (kind[1] == 'O' || kind[1] == 'o') && (kind[2] == 'M' || kind[2] == 'm') && kind[3] == '\0';
}

}  // namespace

PAVISTO2_HANDLE Pavisto2_Open(const char* port, unsigned int options) {
  return usable_or_none(port, PVSIF_Open(port, options));
}

int Pavisto2_Close(PAVISTO2_HANDLE handle) { return PVSIF_Close(handle); }

int Pavisto2_SetCommand(PAVISTO2_HANDLE handle, const char* name, const char* text, int, int,
                        int) {
  return PVSIF_SetCommand(handle, name, text);
}

PAVISTO2_HANDLE Pavisto2_OpenEx(const char* port, const char* text1, const char* text2,
                                unsigned int options, int* cancelFlag) {
  return usable_or_none(port, PVSIF_OpenEx(port, text1, text2, options, cancelFlag));
}

int Pavisto2_GetCommand(PAVISTO2_HANDLE handle, const char* name, char* out, int outSize) {
  if (out == nullptr || outSize < 1) return PAVISTO2_BAD_ARGUMENT;
  try {
    // The display-control library hands out its whole result text; the caller's buffer takes
    // what fits.
    std::vector<char> result(PVSIF_RESULT_SIZE, '\0');
    const int code = PVSIF_GetCommand(handle, name, result.data());
    result.back() = '\0';
    const size_t length = std::min(std::strlen(result.data()), static_cast<size_t>(outSize) - 1);
    std::memcpy(out, result.data(), length);
    out[length] = '\0';
    return code;
  } catch (const std::bad_alloc&) {
    return PAVISTO2_BAD_ARGUMENT;
  }
}

int Pavisto2_GetInterfaceList(const char* kind, void*, int** ports) {
  if (ports == nullptr) return 0;
  *ports = nullptr;
  if (!is_com_kind(kind)) return 0;
  return PVSIF_GetInterfaceList(nullptr, ports);
}

int Pavisto2_ReleaseInterfaceList(const char*, int* ports) {
  PVSIF_ReleaseInterfaceList(ports);
  return 0;
}
