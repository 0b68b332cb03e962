/*
 * Locates the result file in the user's temporary folder and stores one value per call in its
 * single section.
 */
#include "settings/result_file.h"

#include "platform/profile.h"
#include "platform/special_folders.h"

namespace pavicom {

std::string result_file_path(std::string* error) {
  const std::string folder = platform::user_temp_folder(error);
  return folder.empty() ? std::string() : folder + "/" + kResultFileName;
}

bool publish_result(std::string_view key, std::string_view value, std::string* error) {
  if (key.empty()) {
    if (error != nullptr) *error = "no result key";
    return false;
  }
  const std::string path = result_file_path(error);
  // An empty path skips the write, so *error keeps what the folder lookup reported.
  return !path.empty() && platform::write_profile_string(path, kResultSection, key, value, error);
}

}  // namespace pavicom
