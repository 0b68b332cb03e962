/*
 * Opens parameter and data files, giving no handle for null paths.
 */
#include "text_source.h"

namespace quadrell {

FileHandle open_for_reading(const char* path) {
  if (path == nullptr) return nullptr;
  return platform::open_regular_file(path);
}

}  // namespace quadrell
