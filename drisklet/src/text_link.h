#pragma once
// The calls the tool makes into the second display-control library for its text commands, one
// per ordinal the Windows tool imported. The program binds them to that library
// (pavisto2_link.h); tests give a display of their own.
namespace drisklet {

class TextLink {
 public:
  using Handle = void*;

  virtual ~TextLink() = default;

  // Ordinal 1: a handle for port "COMn" with an option word (display ID in bits 0-7, retries
  // 8-15, reply time-out in seconds 16-23, baud code 24-26); null when the port is not usable.
  virtual Handle Open(const char* port, unsigned options) = 0;
  // Ordinal 2.
  virtual void Close(Handle handle) = 0;
  // Ordinal 3 (with its three trailing zeros): a set command; 0 when the display accepted it.
  virtual int SetCommand(Handle handle, const char* name, const char* text) = 0;
  // Ordinal 48 (with "", "" and no cancel flag): as Open.
  virtual Handle OpenEx(const char* port, unsigned options) = 0;
  // Ordinal 49: a get command; 0 with the reply text terminated in `out` (of `size` bytes).
  virtual int GetCommand(Handle handle, const char* name, char* out, int size) = 0;
  // Ordinal 50 ("COM", 0, ports): the number of COM ports (0 or less: none) and their numbers.
  virtual int GetInterfaceList(int** ports) = 0;
  // Ordinal 51 ("COM", ports): releases the list.
  virtual void ReleaseInterfaceList(int* ports) = 0;
};

}  // namespace drisklet
