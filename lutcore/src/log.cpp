#include "lutcore/log.h"

#include <cstdarg>
#include <cstdio>

namespace lutcore {

void StdoutSink::write(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void Log::text(std::string_view text) const {
  if (sink_ != nullptr) sink_->write(text);
}

void Log::operator()(const char* format, ...) const {
  if (sink_ == nullptr) return;
  char line[512];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (length < 0) {
    va_end(again);
    return;
  }
  if (static_cast<size_t>(length) < sizeof line) {
    va_end(again);
    sink_->write(std::string_view(line, static_cast<size_t>(length)));
    return;
  }
  std::string longer(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(longer.data(), longer.size(), format, again);
  va_end(again);
  longer.pop_back();
  sink_->write(longer);
}

}  // namespace lutcore
