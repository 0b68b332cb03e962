/*
 * Works out folders from environment settings with fallbacks, and the running program's own name
 * and place. Only the temporary folder is also checked on disk: whether it was configured or just
 * created, it passes the same ownership and mode test, and an empty result means it was refused.
 */
#include "platform/special_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "folder_paths.h"
#include "platform/module_path.h"

namespace platform {
namespace {

using detail::environment_value;
using detail::without_trailing_slashes;

std::string refuse(std::string* error, const std::string& why) {
  if (error != nullptr) *error = why;
  return {};
}

std::string octal_mode(mode_t mode) {
  // Masking with 07777 leaves four octal digits, so 040755 prints as 0755.
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// `folder` when it is the user's own private folder, else empty with the reason.
std::string checked_own_folder(const std::string& folder, std::string* error) {
  struct stat st {};
  // lstat looks at a link itself; stat would follow it and the link test below could never match.
  if (::lstat(folder.c_str(), &st) != 0) {
    return refuse(error, "cannot use the temporary folder " + folder + ": " + std::strerror(errno));
  }
  if (S_ISLNK(st.st_mode)) {
    return refuse(error, "refusing the temporary folder " + folder + ": it is a symbolic link");
  }
  if (!S_ISDIR(st.st_mode)) {
    return refuse(error, "refusing the temporary folder " + folder + ": it is not a folder");
  }
  if (st.st_uid != ::geteuid()) {
    return refuse(error, "refusing the temporary folder " + folder + ": it belongs to user " +
                             std::to_string(st.st_uid) + ", not to user " +
                             std::to_string(::geteuid()));
  }
  // Any group or other bit refuses the folder: 0750 & 077 leaves 050, 0700 & 077 leaves 0.
  if ((st.st_mode & 077) != 0) {
    return refuse(error, "refusing the temporary folder " + folder +
                             ": other users have access (mode " + octal_mode(st.st_mode) +
                             ", expected 0700)");
  }
  return folder;
}

}  // namespace

std::string host_program_folder() {
  const std::string configured = environment_value("PVS_HOST_DIR");
  return without_trailing_slashes(configured.empty() ? executable_dir() : configured);
}

std::string host_program_file(std::string_view name) {
  const std::string folder = host_program_folder();
  // Without this test an empty folder would give "/name", a path at the root.
  return folder.empty() ? std::string() : folder + "/" + std::string(name);
}

std::string host_program_name() {
  const std::string path = executable_path();
  // With no slash, npos + 1 wraps to 0 and the whole path is kept.
  return path.substr(path.find_last_of('/') + 1);
}

std::string common_app_data_folder() {
  const std::string configured = environment_value("PVS_PROGRAMDATA");
  return without_trailing_slashes(configured.empty() ? "/var/tmp" : configured);
}

std::string user_temp_folder(std::string* error) {
  const std::string runtime = environment_value("XDG_RUNTIME_DIR");
  // A runtime folder that fails the check is an error; TMPDIR is not tried instead.
  if (!runtime.empty()) return checked_own_folder(without_trailing_slashes(runtime), error);
  std::string base = environment_value("TMPDIR");
  if (base.empty()) base = "/tmp";
  const std::string folder =
      without_trailing_slashes(base) + "/pavicom-" + std::to_string(::geteuid());
  // EEXIST is accepted because the check below decides whether the existing entry may be used.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return refuse(error,
                  "cannot create the temporary folder " + folder + ": " + std::strerror(errno));
  }
  return checked_own_folder(folder, error);
}

}  // namespace platform
