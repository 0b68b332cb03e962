/*
 * Composes the one-line version text, leaving out an empty commit.
 */
#include "report/build_info.h"

namespace calibrate {

std::string build_description() {
  const std::string commit = kBuildCommit;
  return std::string(kBuildVersion) + (commit.empty() ? "" : " (commit " + commit + ")");
}

}  // namespace calibrate
