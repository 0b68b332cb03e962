#pragma once
// Helpers of the path utilities that tests reach directly.
#include <string>
#include <vector>

namespace mirrowax {

// The directories mkdir2 works through for `path`, in order, joined with '/': the first
// component, the first two, ... the whole path. `\` and `/` both separate. A path opening
// with one separator is rooted ("/a", "/a/b"); one opening with two names a network share
// ("//server", "//server/share").
std::vector<std::string> directory_chain(const std::string& path);

}  // namespace mirrowax
