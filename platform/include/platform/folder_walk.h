#pragma once
// Opening a folder by a path in which other users may have planted symbolic links.
#include <string>

#include "platform/unique_fd.h"

namespace platform {

struct FolderWalk {
  // The folder reached (opened O_PATH, usable as a base for openat), or none.
  UniqueFd folder;
  // Why a path was not followed to its end: a link refused, or too many links. Empty when the
  // folder was reached, or when the path names nothing or something that is not a folder.
  std::string refusal;
};

// Opens the folder `path` names one component at a time (openat with O_NOFOLLOW), from "/" for
// an absolute path and from the working folder otherwise, so that no link is followed unseen:
// not a last one, not one before a trailing "/", ".", ".." or further components. A symbolic
// link is followed only when root or the effective user owns it (a link such as a data folder
// root set up); anyone else's link is refused, named in the refusal. A link's target is walked
// the same way, from the folder the link lies in when it is relative; at most 40 links in all.
// ".." goes to the parent of the folder reached so far. Empty components and "." are skipped.
FolderWalk open_folder_through_trusted_links(const std::string& path);

}  // namespace platform
