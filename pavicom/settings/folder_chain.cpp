/*
 * Reduces the platform's yes-or-no answer about a folder chain to 0 or kGeneralFailure.
 */
#include "settings/folder_chain.h"

#include "platform/folder_access.h"

namespace pavicom {

int CreateFolderChain(const std::string& path) {
  return platform::create_shared_folder_chain(path) ? 0 : kGeneralFailure;
}

}  // namespace pavicom
