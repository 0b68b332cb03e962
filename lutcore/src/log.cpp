/*
 * Passes plain or printf-style text on to a sink; a Log without a sink drops it.
 */
#include "lutcore/log.h"

#include <cstdarg>
#include <cstdio>

#include "platform/format.h"

namespace lutcore {

void StdoutSink::write(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void Log::text(std::string_view text) const {
  if (sink_ != nullptr) sink_->write(text);
}

void Log::operator()(const char* format, ...) const {
  // Returning before va_start means that no formatting is done without a sink.
  if (sink_ == nullptr) return;
  va_list args;
  va_start(args, format);
  const std::string line = platform::format_list(format, args);
  va_end(args);
  if (!line.empty()) sink_->write(line);
}

}  // namespace lutcore
