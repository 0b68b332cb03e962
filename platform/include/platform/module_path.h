#pragma once
// Where the running program lives, in place of the host module's file name.
#include <string>

namespace platform {

// Full path of the running executable ("/proc/self/exe" resolved); empty if unknown.
std::string executable_path();

// Folder of the running executable, ending in '/'; empty if unknown.
std::string executable_dir();

}  // namespace platform
