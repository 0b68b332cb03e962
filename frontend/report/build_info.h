#pragma once
// What calibrate was built from, captured when it was built (build_info.cmake): the project's
// version and the source commit, empty when the source was no git checkout.
#include <string>

namespace calibrate {

extern const char kBuildVersion[];
extern const char kBuildCommit[];

// "<version>" or "<version> (commit <commit>)".
std::string build_description();

}  // namespace calibrate
