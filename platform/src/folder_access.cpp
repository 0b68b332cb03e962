#include "platform/folder_access.h"

#include <fcntl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "path_steps.h"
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

// Sets both access lists on the folder open at `dir` (`folder` names it in messages).
bool give_full_access(int dir, const std::string& folder, std::string* error) {
  const AclPtr acl(acl_from_text(kFullAccess));
  if (!acl) return fail(error, "cannot build the access list");
  if (acl_set_fd(dir, acl.get()) != 0) {
    if (errno == ENOTSUP || errno == EOPNOTSUPP) {
      ::fchmod(dir, 0777);
      return fail(error, "no ACLs on the file system of " + folder +
                             "; only the folder itself was opened to all users");
    }
    return fail(error, "cannot set the access list of " + folder);
  }
  // A default ACL can only be set through a path; this one names the folder already opened, so
  // nothing swapped in under the folder's name since then is touched.
  const std::string opened = "/proc/self/fd/" + std::to_string(dir);
  if (acl_set_file(opened.c_str(), ACL_TYPE_DEFAULT, acl.get()) != 0) {
    return fail(error, "cannot set the inherited access list of " + folder);
  }
  return true;
}

// The folders of `path` from the root down ("." and empty names dropped; a relative path is
// taken against the current folder).
std::vector<std::string> folder_names(const std::string& path) {
  if (path.front() == '/') return detail::path_components(path);
  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof cwd) == nullptr) return {};
  return detail::path_components(std::string(cwd) + "/" + path);
}

// Why the folder `st` describes (reached as `walked`) is not to be trusted; empty when it is: a
// folder of root or of this user, whom nobody else can replace it for.
std::string distrust(const struct stat& st, const std::string& walked) {
  if (detail::owned_by_root_or_caller(st)) return {};
  return walked + " belongs to user " + std::to_string(st.st_uid) +
         ", neither root nor this user";
}

// Opens `name` below `parent` as a folder without following a link, creating it when missing,
// and checks its owner. `created` says whether this call made it. Invalid with `why` set when it
// cannot be had or is not to be trusted.
UniqueFd open_or_create_folder(int parent, const std::string& name, const std::string& walked,
                               bool& created, std::string& why) {
  created = false;
  detail::PathStep step = detail::open_step(parent, name);
  if (!step.fd && errno == ENOENT) {
    created = ::mkdirat(parent, name.c_str(), 0777) == 0;
    step = detail::open_step(parent, name);
  }
  if (!step.fd) {
    why = "cannot create " + walked + ": " + std::strerror(errno);
  } else if (S_ISLNK(step.st.st_mode)) {
    why = walked + " is a symbolic link";
  } else if (!S_ISDIR(step.st.st_mode)) {
    why = walked + " is not a folder";
  } else {
    why = distrust(step.st, walked);
  }
  if (!why.empty()) step.fd.reset();
  return std::move(step.fd);
}

// Says on standard error, once per process for each folder, why a shared folder is not used.
void tell_refusal_once(const std::string& path, const std::string& why) {
  static std::mutex told_mutex;
  static std::set<std::string> told;
  const std::lock_guard<std::mutex> hold(told_mutex);
  if (!told.insert(path).second) return;
  std::fprintf(stderr, "%s is not used as a shared folder, nothing is written there: %s\n",
               path.c_str(), why.c_str());
}

}  // namespace

bool give_everyone_full_access(const std::string& folder, std::string* error) {
  const UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (dir.get() < 0) return fail(error, "cannot open the folder " + folder);
  return give_full_access(dir.get(), folder, error);
}

bool give_everyone_full_access(int opened_folder, const std::string& folder, std::string* error) {
  // Opened again for reading: an O_PATH descriptor carries no access list calls.
  const UniqueFd dir(::openat(opened_folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return fail(error, "cannot open the folder " + folder);
  return give_full_access(dir.get(), folder, error);
}

bool create_shared_folder_chain(const std::string& path, std::string* why) {
  std::string reason;
  const bool usable = [&] {
    if (path.empty()) {
      reason = "no folder named";
      return false;
    }
    const std::vector<std::string> names = folder_names(path);
    UniqueFd dir(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    std::string walked = "/";
    struct stat root {};
    if (!dir || ::fstat(dir.get(), &root) != 0) {
      reason = "cannot open /";
      return false;
    }
    reason = distrust(root, walked);
    if (!reason.empty()) return false;
    for (size_t k = 0; k < names.size(); ++k) {
      walked = detail::joined(walked, names[k]);
      bool created = false;
      UniqueFd next = open_or_create_folder(dir.get(), names[k], walked, created, reason);
      if (!next) return false;
      if (created && k + 1 == names.size()) give_everyone_full_access(next.get(), walked, nullptr);
      dir = std::move(next);
    }
    return true;
  }();
  if (!usable) {
    // Only a chain that someone else could have laid is worth saying; a folder that cannot be
    // created (no permission) is the caller's setting to mend.
    if (reason.find(" is a symbolic link") != std::string::npos ||
        reason.find(" belongs to user ") != std::string::npos) {
      tell_refusal_once(path, reason);
    }
    if (why != nullptr) *why = reason;
  }
  return usable;
}

}  // namespace platform
