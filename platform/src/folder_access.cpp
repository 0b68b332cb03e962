#include "platform/folder_access.h"

#include <fcntl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/unique_fd.h"

namespace platform {
namespace {

// Owner, group, mask and others: everything, for everyone.
constexpr char kFullAccess[] = "u::rwx,g::rwx,m::rwx,o::rwx";

struct AclFree {
  void operator()(void* acl) const { acl_free(acl); }
};
using AclPtr = std::unique_ptr<std::remove_pointer_t<acl_t>, AclFree>;

bool fail(std::string* error, const std::string& what) {
  if (error != nullptr) *error = what + ": " + std::strerror(errno);
  return false;
}

}  // namespace

bool give_everyone_full_access(const std::string& folder, std::string* error) {
  const UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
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

}  // namespace platform
