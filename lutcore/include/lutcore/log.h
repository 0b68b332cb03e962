#pragma once
// The console log of the calculation libraries. Every line goes through a sink: standard
// output for the exported entries, a buffer in tests, nothing for a silent step or a
// benchmark.
#include <string>
#include <string_view>

namespace lutcore {

class LogOutput {
 public:
  virtual ~LogOutput() = default;
  virtual void write(std::string_view text) = 0;
};

// Standard output, through the C stream, as the log has always gone.
class StdoutSink final : public LogOutput {
 public:
  void write(std::string_view text) override;
};

// Keeps everything written, for tests and tools.
class StringSink final : public LogOutput {
 public:
  void write(std::string_view text) override { text_.append(text); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Formats log text for a sink; without a sink it formats nothing.
class Log {
 public:
  explicit Log(LogOutput* sink) : sink_(sink) {}
  static Log silent() { return Log(nullptr); }

  bool on() const { return sink_ != nullptr; }
  void text(std::string_view text) const;
  void operator()(const char* format, ...) const __attribute__((format(printf, 2, 3)));

 private:
  LogOutput* sink_;
};

}  // namespace lutcore
