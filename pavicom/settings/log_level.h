#pragma once
// The two levels of a log line: 0 writes "Trace", any other value "ERROR". One definition for
// every layer that logs (the log writer, the link's log sink, the commands, the API).
namespace pavicom {

inline constexpr int kLogTrace = 0;
inline constexpr int kLogError = 1;

}  // namespace pavicom
