#include "commands/model_family.h"

#include <dlfcn.h>

#include <cstring>
#include <mutex>

#include "platform/module_path.h"

namespace pavicom {
namespace {

// Any object of this library: where it is mapped tells where the library lies.
constexpr char kAnchor = 0;

struct LoadedLibrary {
  void* handle = nullptr;
  ModelCodeFunction function = nullptr;
};

// The library, once loaded, for the life of the process (it is never unloaded: a status
// query of another thread may be inside it).
std::mutex g_library_mutex;
LoadedLibrary g_library;

std::string library_path(std::string& error) {
  const std::string self = platform::module_path_of(&kAnchor);
  const size_t slash = self.find_last_of('/');
  if (slash == std::string::npos) {
    error = "the folder of the display-control library is unknown";
    return {};
  }
  return self.substr(0, slash + 1) + kModelFamilyLibrary;
}

// The function of the library, loading it when it is not loaded yet; null with `error`.
ModelCodeFunction model_code_function(std::string& error) {
  const std::lock_guard<std::mutex> hold(g_library_mutex);
  if (g_library.function != nullptr) return g_library.function;
  const std::string path = library_path(error);
  if (path.empty()) return nullptr;
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    error = why != nullptr ? why : "cannot load " + path;
    return nullptr;
  }
  void* symbol = ::dlsym(handle, kModelCodeSymbol);
  if (symbol == nullptr) {
    error = std::string(kModelCodeSymbol) + " is missing from " + path;
    ::dlclose(handle);
    return nullptr;
  }
  g_library.handle = handle;
  g_library.function = reinterpret_cast<ModelCodeFunction>(symbol);
  return g_library.function;
}

}  // namespace

ModelFamilyLookup library_model_family() {
  return [](std::string_view model) {
    ModelFamily answer;
    const ModelCodeFunction function = model_code_function(answer.error);
    if (function == nullptr) return answer;
    char name[100];  // the model text, terminated, at most 99 characters
    const size_t length = std::min(model.size(), sizeof name - 1);
    std::memcpy(name, model.data(), length);
    name[length] = '\0';
    unsigned int code = 0;
    function(name, &code);  // an unknown model leaves 0: family 0, and the status goes on
    answer.found = true;
    answer.family = FamilyOfModelCode(code);
    return answer;
  };
}

}  // namespace pavicom
