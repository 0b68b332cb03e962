#pragma once
// Where the log goes: the log folder from the [Log] settings, the file in it and its limit.
#include <cstdint>
#include <string>

#include "settings/settings_file.h"

namespace pavicom {

inline constexpr char kLogFileName[] = "Pavicom.log";
inline constexpr char kOldLogSuffix[] = ".old";
// The default log folder, below the common application-data folder.
inline constexpr char kDefaultLogFolder[] = "Norvale/Pavisto/Log";

struct LogLocation {
  std::string folder;            // empty: logging is off
  std::string file;              // folder + "/Pavicom.log"
  std::int64_t limit_bytes = 0;  // a file larger than this is rotated before the next line
};

// Resolves the folder from the settings and creates it (CreateFolderChain). A folder that
// cannot be had, or whose chain is refused (a link, a folder of a user other than root and this
// one), turns logging off:
//   Folder empty        the application-data folder + "/Norvale/Pavisto/Log"
//   FolderRelative 1    the application-data folder + "/" + Folder
//   FolderRelative 2    the host program's folder + "/" + Folder (logging is off when that
//                       folder is unknown)
//   otherwise           Folder itself (a relative one against the current folder)
// The limit is MaxSize MiB; a negative MaxSize counts as 0 (rotate before every line).
LogLocation prepare_log_location(const LogSettings& settings);

}  // namespace pavicom
