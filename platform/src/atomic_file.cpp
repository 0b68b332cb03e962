#include "platform/atomic_file.h"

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

// The temporary file beside the target: closed and removed unless it was renamed into place.
class TempFile {
 public:
  explicit TempFile(const std::string& target) : name_(target + ".XXXXXX") {
    std::vector<char> pattern(name_.begin(), name_.end());
    pattern.push_back('\0');
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    created_ = fd_ >= 0;
    if (created_) name_.assign(pattern.data());
  }
  ~TempFile() {
    close();
    if (created_ && !renamed_) ::unlink(name_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  bool opened() const { return fd_ >= 0; }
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
};

bool write_all(int fd, std::string_view content) {
  const char* at = content.data();
  size_t left = content.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, at, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    at += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

bool fail(std::string* error, const std::string& what) {
  if (error != nullptr) *error = what + ": " + std::strerror(errno);
  return false;
}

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

}  // namespace

bool write_file_atomically(const std::string& path, std::string_view content,
                           std::string* error, WriteFailure* failure) {
  return write_files_atomically({{path, content}}, error, failure);
}

bool write_files_atomically(const std::vector<FileToWrite>& files, std::string* error,
                            WriteFailure* failure) {
  const auto failed = [failure](WriteFailure kind) {
    if (failure != nullptr) *failure = kind;
    return false;
  };
  if (failure != nullptr) *failure = WriteFailure::kNone;
  std::vector<std::unique_ptr<TempFile>> temps;
  for (const FileToWrite& f : files) {
    temps.push_back(std::make_unique<TempFile>(f.path));
    if (!temps.back()->opened()) {
      fail(error, "cannot create a file beside " + f.path);
      return failed(WriteFailure::kCreate);
    }
    if (!stage(*temps.back(), f.path, f.content, error)) return failed(WriteFailure::kWrite);
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (!commit(*temps[i], files[i].path, error)) return failed(WriteFailure::kCreate);
  }
  return true;
}

}  // namespace platform
