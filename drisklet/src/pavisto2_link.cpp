/*
 * Passes each TextLink call to its Pavisto2_ counterpart and fills in the arguments the interface
 * hides: trailing zeros, empty strings, a null pointer and the interface kind.
 */
#include "pavisto2_link.h"

#include "pavisto2/pavisto2.h"

namespace drisklet {

namespace {

// Shared by the list call and its release, so that both name the same kind of interface.
constexpr char kComInterfaces[] = "COM";

}  // namespace

TextLink::Handle Pavisto2Link::Open(const char* port, unsigned options) {
  return Pavisto2_Open(port, options);
}

void Pavisto2Link::Close(Handle handle) { Pavisto2_Close(handle); }

int Pavisto2Link::SetCommand(Handle handle, const char* name, const char* text) {
  return Pavisto2_SetCommand(handle, name, text, 0, 0, 0);
}

TextLink::Handle Pavisto2Link::OpenEx(const char* port, unsigned options) {
  return Pavisto2_OpenEx(port, "", "", options, nullptr);
}

int Pavisto2Link::GetCommand(Handle handle, const char* name, char* out, int size) {
  return Pavisto2_GetCommand(handle, name, out, size);
}

int Pavisto2Link::GetInterfaceList(int** ports) {
  return Pavisto2_GetInterfaceList(kComInterfaces, nullptr, ports);
}

void Pavisto2Link::ReleaseInterfaceList(int* ports) {
  Pavisto2_ReleaseInterfaceList(kComInterfaces, ports);
}

}  // namespace drisklet
