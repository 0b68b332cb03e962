#include "api_calls.h"

#include "commands/result_codes.h"
#include "platform/com_port.h"
#include "platform/format.h"
#include "settings/log_writer.h"
#include "settings/text.h"

namespace pavicom {
namespace {

int invalid_handle(const char* prefix) {
  log_once(kLogError, std::string(prefix) + " Invalid Handle!");
  return kResultInvalidHandle;
}

// Runs `call` on the handle at `address` while holding it, or logs "<prefix> Invalid Handle!"
// and gives 4. A close may take the handle out of the list between the look-up and the hold;
// the call then waits for that close and finds the handle gone, as a call after it would.
template <typename Call>
int with_handle(HandleList& handles, const void* address, const char* prefix, Call call) {
  const std::shared_ptr<DisplayInterface> handle = handles.Find(address);
  if (!handle) return invalid_handle(prefix);
  const std::lock_guard<std::mutex> hold(handle->busy());
  if (handles.Find(address) != handle) return invalid_handle(prefix);
  return call(*handle);
}

}  // namespace

DisplayInterface* OpenHandle(HandleList& handles, const char* port, const OpenRequest& request,
                             const char* prefix, const HandleEnvironment& environment) {
  // "COM..." in any case, or a port in the Windows device form ("\\.\COM3").
  if (port == nullptr ||
      (!starts_with_ignoring_case(port, "COM") && platform::com_port_number(port) == 0)) {
    log_once(kLogError, platform::format("%s Invalid Interface(%s)", prefix,
                                    port != nullptr ? port : "(null)"));
    return nullptr;
  }
  auto handle = std::make_shared<DisplayInterface>(port, environment);
  handle->Configure(request);
  if (!handle->CreateLink()) return nullptr;
  handles.Add(handle);
  return handle.get();
}

OpenRequest OpenIfRequest(int newProtocol, int displayId, int timeoutSeconds, int retryCount,
                          int baudRate, uint32_t options) {
  // Values out of range are kept as given: the handle is handed out and its commands fail with
  // their own codes.
  OpenRequest request;
  request.newProtocol = newProtocol != 0 ? 1 : 0;
  request.displayId = displayId;
  request.replyTimeout = timeoutSeconds;
  request.retryCount = retryCount;
  request.baudRate = baudRate;
  DecodeFlags(options, request);
  return request;
}

int CloseHandle(HandleList& handles, const void* address) {
  const std::shared_ptr<DisplayInterface> handle = handles.Remove(address);
  if (!handle) {
    invalid_handle("[Close]");
    return 0;
  }
  // Out of the list first, so that a call waiting for the handle gives up once it has it.
  const std::lock_guard<std::mutex> hold(handle->busy());
  handle->CloseLink();
  handle->DestroyLink();
  return 1;
}

int SetCommand(HandleList& handles, const void* handle, const char* name, const char* option) {
  return with_handle(handles, handle, "[Set]", [&](DisplayInterface& display) {
    return display.RunCommand(true, name, option, nullptr);
  });
}

int GetCommand(HandleList& handles, const void* handle, const char* name, char* out) {
  return with_handle(handles, handle, "[Get]", [&](DisplayInterface& display) {
    return display.RunCommand(false, name, nullptr, out);
  });
}

int CommunicateNP(HandleList& handles, const void* handle, const char* command,
                  const char* data, char* out, int outSize, int before) {
  return with_handle(handles, handle, "[NewP]", [&](DisplayInterface& display) {
    return display.CommunicateNP(command, data, out, outSize, before);
  });
}

}  // namespace pavicom
