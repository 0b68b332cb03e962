/*
 * Builds the paths of a run's files from its folder; a path that cannot be formed becomes an empty
 * string, which copy() reports for its destination as kCannotCreate.
 */
#include "work_folder.h"


#include "platform/file_copy.h"

namespace zentrup {

std::string WorkFolder::file(const std::string& name) const {
  if (folder_.empty()) return {};
  std::string path = folder_ + "/" + name;
  // The limit covers folder, slash and name: a 510-character folder takes an 8-character name
  // (519) but not a 9-character one.
  if (path.size() > kMaxPath) return {};
  return path;
}

WriteStatus WorkFolder::copy(const std::string& from_name, const std::string& to_name) const {
  const std::string from = file(from_name), to = file(to_name);
  if (to.empty()) return WriteStatus::kCannotCreate;
  platform::CopyFailure failure = platform::CopyFailure::kNone;
  if (platform::copy_file(from, to, &failure)) return WriteStatus::kOk;
  return failure == platform::CopyFailure::kCreate ? WriteStatus::kCannotCreate
                                                   : WriteStatus::kWriteFailed;
}

}  // namespace zentrup
