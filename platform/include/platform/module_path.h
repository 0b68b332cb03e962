#pragma once
// Where the running program and its libraries live, in place of the module file names.
#include <string>

namespace platform {

// Full path of the running executable ("/proc/self/exe" resolved); empty if unknown.
std::string executable_path();

// Folder of the running executable, ending in '/'; empty if unknown.
std::string executable_dir();

// Full path of the loaded file (shared library or program) that holds `address`, absolute even
// when it was loaded by a relative path; empty if unknown. A library finds files installed
// beside itself with it.
std::string module_path_of(const void* address);

}  // namespace platform
