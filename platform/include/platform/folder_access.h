#pragma once
// Opening a folder to every local user, in place of a protected DACL that grants full access,
// inherited by sub-folders and files, to all users.
#include <string>

namespace platform {

// Gives every local user full access (read, write, search) to `folder` through its POSIX access
// ACL, and to everything created in it later through its default ACL (new files are then
// readable and writable by all, new folders inherit the same default, whatever the creator's
// umask). The folder itself must not be a symbolic link. On a file system without ACLs the
// folder's own mode is opened (0777) and the call fails, because what is created in it later is
// not covered. False with *error when the access was not given in full.
bool give_everyone_full_access(const std::string& folder, std::string* error = nullptr);
// The same for a folder already open (any descriptor of it, O_PATH included), named `folder` in
// the error.
bool give_everyone_full_access(int opened_folder, const std::string& folder, std::string* error = nullptr);

// A shared folder such as a log folder every user writes to. The path is walked from "/" one
// folder at a time, never through a symbolic link, and each folder on it must belong to root or
// to this process's user: a chain that another user could have laid (a link, a folder of
// theirs) is refused before anything is created or opened in it, and said once per process
// and path on standard error. Missing folders are created on the way with the default mode;
// `path` itself, when this call creates it, is opened to every local user (as above). An
// existing folder is left as it is. True when `path` is such a folder afterwards; otherwise
// false with *why (may be null).
bool create_shared_folder_chain(const std::string& path, std::string* why = nullptr);

}  // namespace platform
