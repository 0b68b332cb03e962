/*
 * Wraps dlopen, dlsym and dlclose, keeping the text of the latest failure in error_.
 */
#include "devices/shared_library.h"

#include <dlfcn.h>

namespace calibrate {
namespace {

std::string last_dl_error() {
  const char* text = ::dlerror();
  return text != nullptr ? text : "unknown reason";
}

}  // namespace

SharedLibrary::SharedLibrary(const std::string& path) {
  handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) error_ = last_dl_error();
}

SharedLibrary::~SharedLibrary() {
  if (handle_ != nullptr) ::dlclose(handle_);
}

void* SharedLibrary::symbol(const std::string& name) {
  if (handle_ == nullptr) return nullptr;
  ::dlerror();
  // The dlerror() call before this clears any older error, so the text stored on failure belongs
  // to this lookup.
  void* address = ::dlsym(handle_, name.c_str());
  if (address == nullptr) error_ = "no " + name + ": " + last_dl_error();
  return address;
}

}  // namespace calibrate
