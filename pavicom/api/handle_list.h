#pragma once
// The live handles of the process, in the order they were opened. A handle the caller passes
// is used only when it is in the list: an address that is not (or no longer) a handle is never
// dereferenced.
#include <memory>
#include <mutex>
#include <vector>

#include "display_interface.h"

namespace pavicom {

class HandleList {
 public:
  void Add(std::shared_ptr<DisplayInterface> handle);
  // The handle at `address`, or null. The list's lock is held only while it looks.
  std::shared_ptr<DisplayInterface> Find(const void* address) const;
  // Takes the handle at `address` out of the list; null when it is not there.
  std::shared_ptr<DisplayInterface> Remove(const void* address);
  size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<DisplayInterface>> handles_;
};

// The list of the library's exports.
HandleList& process_handles();

}  // namespace pavicom
