#pragma once
// The tool's calls bound to the second display-control library (outside/pavisto2/), by the
// names its ordinals have there.
#include "text_link.h"

namespace drisklet {

class Pavisto2Link : public TextLink {
 public:
  Handle Open(const char* port, unsigned options) override;
  void Close(Handle handle) override;
  int SetCommand(Handle handle, const char* name, const char* text) override;
  Handle OpenEx(const char* port, unsigned options) override;
  int GetCommand(Handle handle, const char* name, char* out, int size) override;
  int GetInterfaceList(int** ports) override;
  void ReleaseInterfaceList(int* ports) override;
};

}  // namespace drisklet
