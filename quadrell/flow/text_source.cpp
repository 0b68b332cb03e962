#include "text_source.h"

#include <sys/stat.h>

namespace quadrell {

FileHandle open_for_reading(const char* path) {
  if (path == nullptr) return nullptr;
  FileHandle file(std::fopen(path, "r"));
  if (!file) return nullptr;
  struct stat info {};
  if (fstat(fileno(file.get()), &info) != 0 || S_ISDIR(info.st_mode)) return nullptr;
  return file;
}

}  // namespace quadrell
