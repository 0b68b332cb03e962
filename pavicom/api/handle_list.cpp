/*
 * Keeps the open handles behind one mutex and finds them by comparing addresses, giving out shared
 * ownership so that a handle a close has removed lives on until the last call using it ends.
 */
#include "handle_list.h"

#include <algorithm>

namespace pavicom {

void HandleList::Add(std::shared_ptr<DisplayInterface> handle) {
  const std::lock_guard<std::mutex> hold(mutex_);
  handles_.push_back(std::move(handle));
}

std::shared_ptr<DisplayInterface> HandleList::Find(const void* address) const {
  const std::lock_guard<std::mutex> hold(mutex_);
  for (const auto& handle : handles_) {
    if (handle.get() == address) return handle;
  }
  return nullptr;
}

std::shared_ptr<DisplayInterface> HandleList::Remove(const void* address) {
  const std::lock_guard<std::mutex> hold(mutex_);
  const auto found = std::find_if(handles_.begin(), handles_.end(), [address](const auto& handle) {
    return handle.get() == address;
  });
  if (found == handles_.end()) return nullptr;
  // Moved out before the erase destroys its slot; the caller now has the list's share.
  std::shared_ptr<DisplayInterface> handle = std::move(*found);
  handles_.erase(found);
  return handle;
}

size_t HandleList::size() const {
  const std::lock_guard<std::mutex> hold(mutex_);
  return handles_.size();
}

HandleList& process_handles() {
  // Built on the first call, which C++ makes thread-safe.
  static HandleList handles;
  return handles;
}

}  // namespace pavicom
