// The nine exports: each runs its call over the process's handles and the system's devices
// behind one barrier, so that no exception (out of memory) crosses the C interface.
#include <cstdlib>
#include <cstring>

#include "api_calls.h"
#include "commands/result_codes.h"
#include "interface_list.h"
#include "pavicom/pavicom.h"
#include "platform/format.h"
#include "settings/log_writer.h"

namespace {

using namespace pavicom;

// The exports return the inner codes without converting them, so a code changed on one side only
// must stop the build.
static_assert(PVSIF_OK == kResultSuccess && PVSIF_FAILED == kResultFailed &&
                  PVSIF_INVALID_HANDLE == kResultInvalidHandle &&
                  PVSIF_UNKNOWN_COMMAND == kResultUnknownCommand &&
                  PVSIF_BAD_OPTION == kResultBadOption && PVSIF_CANNOT_OPEN == kResultCannotOpen &&
                  PVSIF_NO_REPLY == kResultNoReply && PVSIF_ERROR_REPLY == kResultErrorReply &&
                  PVSIF_LOCKED == kResultLocked && PVSIF_CANCELLED == kResultCancelled &&
                  PVSIF_UNSELECTED == kResultUnselected,
              "the public codes are the library's");
// A get copies up to kResultCapacity bytes into a buffer the caller sized by PVSIF_RESULT_SIZE; if
// the inner size were larger, the copy could run past its end.
static_assert(PVSIF_RESULT_SIZE == kResultCapacity, "the public result size is the library's");

// Gives the body's result, or `failure` when anything is thrown. Callers name Result where the
// failure value would deduce another type, as nullptr would for a handle.
template <typename Result, typename Body>
Result guarded(Result failure, Body body) {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

// Called within the barrier of its export.
PVSIF_HANDLE open_handle(const char* port, const OpenRequest& request, const char* prefix) {
  return OpenHandle(process_handles(), port, request, prefix, HandleEnvironment::system());
}

// A std::string cannot be assigned from a null pointer, so a null text leaves the request's own in
// place.
OpenRequest with_texts(OpenRequest request, const char* text1, const char* text2) {
  if (text1 != nullptr) request.text1 = text1;
  if (text2 != nullptr) request.text2 = text2;
  return request;
}

}  // namespace

PVSIF_HANDLE PVSIF_Open(const char* port, uint32_t options) {
  return PVSIF_OpenEx(port, nullptr, nullptr, options, nullptr);
}

PVSIF_HANDLE PVSIF_OpenEx(const char* port, const char* text1, const char* text2,
                          uint32_t options, int* cancelFlag) {
  return guarded<PVSIF_HANDLE>(nullptr, [&] {
    OpenRequest request = with_texts(DecodeOptions(options), text1, text2);
    // The pointer is kept, not the value, and each later open hands it to the link again; the
    // caller's int must therefore live as long as the handle.
    request.cancelFlag = cancelFlag;
    return open_handle(port, request, "[Open]");
  });
}

PVSIF_HANDLE PVSIF_OpenIF(const char* port, const char* text1, const char* text2,
                          int newProtocol, int displayId, int timeoutSeconds, int retryCount,
                          int baudRate, uint32_t options, int* cancelFlag) {
  return guarded<PVSIF_HANDLE>(nullptr, [&]() -> PVSIF_HANDLE {
    OpenRequest request = with_texts(
        OpenIfRequest(newProtocol, displayId, timeoutSeconds, retryCount, baudRate, options),
        text1, text2);
    request.cancelFlag = cancelFlag;
    return open_handle(port, request, "[OpenIF]");
  });
}

int PVSIF_Close(PVSIF_HANDLE handle) {
  // An exception gives 0, the same answer as for an address that is not a handle.
  return guarded(0, [&] { return CloseHandle(process_handles(), handle); });
}

int PVSIF_SetCommand(PVSIF_HANDLE handle, const char* name, const char* option) {
  return guarded<int>(kResultFailed,
                      [&] { return SetCommand(process_handles(), handle, name, option); });
}

int PVSIF_GetCommand(PVSIF_HANDLE handle, const char* name, char* out) {
  return guarded<int>(kResultFailed,
                      [&] { return GetCommand(process_handles(), handle, name, out); });
}

int PVSIF_CommunicateNP(PVSIF_HANDLE handle, const char* command, const char* data, char* out,
                        int outSize, int before) {
  return guarded<int>(kResultFailed, [&] {
    return CommunicateNP(process_handles(), handle, command, data, out, outSize, before);
  });
}

// Gives the number of ports found, also when `ports` is null and no array is made. For ports 2 and
// 5 it returns 2 and an array of two ints.
int PVSIF_GetInterfaceList(void* /*reserved*/, int** ports) {
  return guarded(0, [&] {
    const std::vector<int> present = PresentComPorts();
    const int count = static_cast<int>(present.size());
    if (ports != nullptr) {
      *ports = nullptr;
      // With no ports the array stays null, which avoids a malloc of size 0, whose result may or
      // may not be null.
      if (count > 0) {
        *ports = static_cast<int*>(std::malloc(present.size() * sizeof(int)));
        // *ports is null here, so the count must be 0: a caller must not be told of entries it
        // cannot read.
        if (*ports == nullptr) return 0;
        std::memcpy(*ports, present.data(), present.size() * sizeof(int));
      }
    }
    log_once(kLogTrace, platform::format("[GetIF] Found %d interfaces.", count));
    return count;
  });
}

void PVSIF_ReleaseInterfaceList(int* ports) {
  // Matches the malloc of PVSIF_GetInterfaceList, so only its arrays may be passed; free ignores
  // the null given when no port was found.
  std::free(ports);
  log_once(kLogTrace, "[ReleaseIF] released.");
}
