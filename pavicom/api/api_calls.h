#pragma once
// What the exports do, over a list of handles and an environment (the process's and the
// system's in the library, a test's own in the tests).
#include <cstdint>
#include <string>

#include "handle_list.h"
#include "open_options.h"

namespace pavicom {

// Opens a handle for `port` (null when the name does not begin with "COM" after upper-casing,
// logged "<prefix> Invalid Interface(%s)", or when the port's lock is not had).
DisplayInterface* OpenHandle(HandleList& handles, const char* port, const OpenRequest& request,
                             const char* prefix, const HandleEnvironment& environment);
// PVSIF_OpenIF's arguments as a request, each value as given (an ID outside 0..255 or a negative
// number is not refused here; the commands of the handle fail with their codes).
OpenRequest OpenIfRequest(int newProtocol, int displayId, int timeoutSeconds, int retryCount,
                          int baudRate, uint32_t options);
// 1 closed, 0 not a handle.
int CloseHandle(HandleList& handles, const void* handle);
int SetCommand(HandleList& handles, const void* handle, const char* name, const char* option);
int GetCommand(HandleList& handles, const void* handle, const char* name, char* out);
int CommunicateNP(HandleList& handles, const void* handle, const char* command,
                  const char* data, char* out, int outSize, int before);

}  // namespace pavicom
