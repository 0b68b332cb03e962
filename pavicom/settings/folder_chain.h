#pragma once
// Creating a folder and the folders above it.
#include <string>

namespace pavicom {

// The general failure code of the Windows system (E_FAIL).
inline constexpr int kGeneralFailure = static_cast<int>(0x80004005u);

// Creates every missing folder above `path` with the default mode, then `path` itself; a folder
// this call creates as `path` is opened to every local user, and to what is created in it later
// (platform/folder_access.h), as the shared log folder must be. An existing folder is left as it
// is. Every folder of the chain must be a real folder of root or of this user, reached without a
// link (platform::create_shared_folder_chain). Returns 0 when `path` is such a folder
// afterwards, else kGeneralFailure.
int CreateFolderChain(const std::string& path);

}  // namespace pavicom
