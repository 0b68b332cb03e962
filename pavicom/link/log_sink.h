#pragma once
// Where a link's log lines go: the handle's log writer in the library (log_to), a list in the
// tests.
#include <functional>
#include <string_view>

#include "settings/log_level.h"
#include "settings/log_writer.h"

namespace pavicom {

// Takes one line at a level (kLogTrace, or kLogError). May be empty: then nothing is logged.
using LogSink = std::function<void(int level, std::string_view text)>;

// A sink that writes to `writer`, which must outlive the link.
inline LogSink log_to(LogWriter& writer) {
  return [&writer](int level, std::string_view text) { writer.write(level, text); };
}

}  // namespace pavicom
