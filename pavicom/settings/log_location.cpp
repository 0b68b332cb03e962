#include "settings/log_location.h"

#include <algorithm>

#include "platform/special_folders.h"
#include "settings/folder_chain.h"

namespace pavicom {
namespace {

std::string log_folder(const LogSettings& settings) {
  if (settings.folder.empty()) return platform::common_app_data_folder() + "/" + kDefaultLogFolder;
  switch (settings.folder_relative) {
    case 1:
      return platform::common_app_data_folder() + "/" + settings.folder;
    case 2: {
      const std::string host = platform::host_program_folder();
      return host.empty() ? std::string() : host + "/" + settings.folder;
    }
    default:
      return settings.folder;
  }
}

}  // namespace

LogLocation prepare_log_location(const LogSettings& settings) {
  LogLocation location;
  location.folder = log_folder(settings);
  if (location.folder.empty()) return location;  // the host program's folder is unknown
  // A folder chain that cannot be had, or that another user could have laid, takes no log
  // (the platform says why once, on standard error).
  if (CreateFolderChain(location.folder) != 0) {
    location.folder.clear();
    return location;
  }
  location.file = location.folder + "/" + kLogFileName;
  location.limit_bytes = static_cast<std::int64_t>(std::max(settings.max_size_mib, 0)) << 20;
  return location;
}

}  // namespace pavicom
