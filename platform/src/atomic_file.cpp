#include "platform/atomic_file.h"

#include "fd_io.h"
#include "file_writing.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>
#include <vector>

namespace platform {
namespace {

using detail::fail;
using detail::write_all;

// The temporary file beside the target: closed and removed unless it was renamed into place.
class TempFile {
 public:
  // A new file (exclusive create: never an existing file, never through a link) of a name of
  // its own beside `target`.
  explicit TempFile(const std::string& target) : name_(target + ".XXXXXX") {
    std::vector<char> pattern(name_.begin(), name_.end());
    pattern.push_back('\0');
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    created_ = fd_ >= 0;
    if (created_) name_.assign(pattern.data());
    if (!created_) error_ = errno;
  }
  ~TempFile() {
    close();
    if (created_ && !renamed_) ::unlink(name_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  bool opened() const { return fd_ >= 0; }
  // True when it could not be created because the folder takes no new file from us.
  bool folder_refused() const { return error_ == EACCES || error_ == EPERM; }
  int fd() const { return fd_; }
  const std::string& name() const { return name_; }
  bool close() {
    if (fd_ < 0) return true;
    const bool ok = ::close(fd_) == 0;
    fd_ = -1;
    return ok;
  }
  void mark_renamed() { renamed_ = true; }

 private:
  std::string name_;
  int fd_ = -1;
  bool created_ = false;
  bool renamed_ = false;
  int error_ = 0;
};

// Writes, flushes and closes `content` in the temporary file beside `path`.
bool stage(TempFile& temp, const std::string& path, std::string_view content, std::string* error) {
  if (!temp.opened()) return fail(error, "cannot create a file beside " + path);
  // mkostemp creates the file 0600; give it the mode an ordinary new file gets.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(temp.fd(), 0666 & ~mask) != 0) return fail(error, "cannot set the mode of " + temp.name());
  if (!write_all(temp.fd(), content)) return fail(error, "cannot write " + temp.name());
  if (::fsync(temp.fd()) != 0) return fail(error, "cannot flush " + temp.name());
  if (!temp.close()) return fail(error, "cannot close " + temp.name());
  return true;
}

bool commit(TempFile& temp, const std::string& path, std::string* error) {
  if (std::rename(temp.name().c_str(), path.c_str()) != 0) {
    return fail(error, "cannot rename " + temp.name() + " to " + path);
  }
  temp.mark_renamed();
  return true;
}

bool regular_file_exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Writes `files` through temporary files beside them; with `in_place_allowed` (one file) a
// file whose folder takes no new file is written in place instead.
bool write_files(const std::vector<FileToWrite>& files, bool in_place_allowed, std::string* error,
                 WriteFailure* failure) {
  // Records the outcome for the caller; true for success.
  const auto outcome = [failure](WriteFailure kind) {
    if (failure != nullptr) *failure = kind;
    return kind == WriteFailure::kNone;
  };
  outcome(WriteFailure::kNone);
  // A file the user has made read-only is never replaced; it counts as one not created.
  for (const FileToWrite& f : files) {
    if (detail::is_read_only_file(f.path)) {
      errno = EACCES;
      detail::fail(error, f.path + " is read-only");
      return outcome(WriteFailure::kCreate);
    }
  }
  std::vector<std::unique_ptr<TempFile>> temps;
  for (const FileToWrite& f : files) {
    temps.push_back(std::make_unique<TempFile>(f.path));
    if (!temps.back()->opened()) {
      if (in_place_allowed && temps.back()->folder_refused() && regular_file_exists(f.path)) {
        return outcome(detail::write_in_place(f.path, f.content, error));
      }
      detail::fail(error, "cannot create a file beside " + f.path);
      return outcome(WriteFailure::kCreate);
    }
    if (!stage(*temps.back(), f.path, f.content, error)) return outcome(WriteFailure::kWrite);
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (!commit(*temps[i], files[i].path, error)) return outcome(WriteFailure::kCreate);
  }
  return true;
}

}  // namespace

bool write_file_atomically(const std::string& path, std::string_view content,
                           std::string* error, WriteFailure* failure) {
  return write_files({{path, content}}, true, error, failure);
}

bool write_files_atomically(const std::vector<FileToWrite>& files, std::string* error,
                            WriteFailure* failure) {
  return write_files(files, false, error, failure);
}

}  // namespace platform
