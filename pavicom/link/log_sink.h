#pragma once
// Where a link's log lines go: the handle's log writer in the library, a list in tests.
#include <functional>
#include <string_view>

namespace pavicom {

inline constexpr int kLogTrace = 0;
inline constexpr int kLogError = 1;

// Takes one line at a level (kLogTrace, or any other value for ERROR). May be empty: then
// nothing is logged.
using LogSink = std::function<void(int level, std::string_view text)>;

}  // namespace pavicom
