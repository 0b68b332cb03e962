#pragma once
// The folders the Windows system asks the system for, on Linux. Every function reads the
// environment when it is called, so a test can point them at folders of its own.
#include <string>
#include <string_view>

namespace platform {

// The folder of the program that loaded us (where its settings files live): PVS_HOST_DIR when
// set and not empty, else the folder of /proc/self/exe. Without a trailing '/'; empty if unknown.
std::string host_program_folder();

// host_program_folder() + "/" + name; empty when the folder is unknown.
std::string host_program_file(std::string_view name);

// The file name of the running program's executable (never affected by PVS_HOST_DIR).
std::string host_program_name();

// The common application-data folder shared by every user: PVS_PROGRAMDATA when set and not
// empty, else "/var/tmp". Without a trailing '/'.
std::string common_app_data_folder();

// The user's own temporary folder: $XDG_RUNTIME_DIR when set and not empty, else
// ($TMPDIR, or /tmp when unset) + "/pavicom-<uid>", created with mode 0700 when missing. The
// folder is used only when it is a real folder (not a symbolic link), owned by the user and
// closed to everyone else (no group or other permission bits); otherwise the result is empty
// and *error says why. A fixed name in a folder other users can write is never trusted as found.
std::string user_temp_folder(std::string* error = nullptr);

}  // namespace platform
