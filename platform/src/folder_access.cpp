#include "platform/folder_access.h"

#include <fcntl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "folder_paths.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

// Owner, group, mask and others: everything, for everyone.
constexpr char kFullAccess[] = "u::rwx,g::rwx,m::rwx,o::rwx";

struct AclFree {
  void operator()(void* acl) const { acl_free(acl); }
};
using AclPtr = std::unique_ptr<std::remove_pointer_t<acl_t>, AclFree>;

bool is_folder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool fail(std::string* error, const std::string& what) {
  if (error != nullptr) *error = what + ": " + std::strerror(errno);
  return false;
}

}  // namespace

bool give_everyone_full_access(const std::string& folder, std::string* error) {
  const UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (dir.get() < 0) return fail(error, "cannot open the folder " + folder);
  return give_everyone_full_access(dir.get(), folder, error);
}

bool give_everyone_full_access(int opened_folder, const std::string& folder, std::string* error) {
  // Opened again for reading: an O_PATH descriptor carries no access list calls.
  const UniqueFd dir(::openat(opened_folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return fail(error, "cannot open the folder " + folder);
  const AclPtr acl(acl_from_text(kFullAccess));
  if (!acl) return fail(error, "cannot build the access list");
  if (acl_set_fd(dir.get(), acl.get()) != 0) {
    if (errno == ENOTSUP || errno == EOPNOTSUPP) {
      ::fchmod(dir.get(), 0777);
      return fail(error, "no ACLs on the file system of " + folder +
                             "; only the folder itself was opened to all users");
    }
    return fail(error, "cannot set the access list of " + folder);
  }
  // A default ACL can only be set through a path; this one names the folder already opened, so
  // nothing swapped in under the folder's name since then is touched.
  const std::string opened = "/proc/self/fd/" + std::to_string(dir.get());
  if (acl_set_file(opened.c_str(), ACL_TYPE_DEFAULT, acl.get()) != 0) {
    return fail(error, "cannot set the inherited access list of " + folder);
  }
  return true;
}

bool create_shared_folder_chain(const std::string& path) {
  const std::string target = detail::without_trailing_slashes(path);
  const size_t last_slash = target.find_last_of('/');
  if (last_slash != std::string::npos && last_slash > 0) {
    const std::string parent = target.substr(0, last_slash);
    for (size_t slash = parent.find('/', 1);; slash = parent.find('/', slash + 1)) {
      const std::string prefix = parent.substr(0, slash);
      if (!is_folder(prefix)) ::mkdir(prefix.c_str(), 0777);
      if (slash == std::string::npos) break;
    }
  }
  if (!target.empty() && !is_folder(target) && ::mkdir(target.c_str(), 0777) == 0) {
    give_everyone_full_access(target);
  }
  return is_folder(target);
}

}  // namespace platform
