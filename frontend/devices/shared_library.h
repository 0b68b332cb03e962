#pragma once
// A shared library loaded at run time, as a front end loads the libraries it calls, and
// unloaded with the object.
#include <string>

namespace calibrate {

class SharedLibrary {
 public:
  // Loads `path` with every symbol bound at once. loaded() tells whether it worked; error()
  // says why not.
  explicit SharedLibrary(const std::string& path);
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool loaded() const { return handle_ != nullptr; }
  const std::string& error() const { return error_; }

  // The address of the exported function `name` as a pointer of type F; null (and error() set)
  // when the library does not export it.
  template <typename F>
  F function(const std::string& name) {
    return reinterpret_cast<F>(symbol(name));
  }

 private:
  void* symbol(const std::string& name);

  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace calibrate
