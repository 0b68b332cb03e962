#pragma once
// The binary log "Binary.txt": what went wrong on the binary port and in a transfer, a line per
// message, in a folder below the common application-data folder that every user's runs write to:
//
//   2021/06/23 06:28:30: GetData error. get size recv NACK error.
//   2021/06/23 06:28:30: GetData error. get size recv NACK error. Buff =  AA 50 01 00 FE 00
//
// (local time; a dump line ends with "Buff = " and the bytes concerned, each as a space and two
// hex digits, so two spaces come before the first byte and a dump without bytes ends in a space).
// The file is opened for each line, appended to and closed. Logging never fails the caller: a
// line that cannot be written is dropped.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace drisklet {

// The log's folder below the application-data folder, and its file.
inline constexpr char kLogFolder[] = "NORVALE/Huevarin/PavistoLog";
inline constexpr char kLogFileName[] = "Binary.txt";

std::string format_log_line(const std::tm& local_time, std::string_view message);
std::string format_dump_line(const std::tm& local_time, std::string_view message,
                             const uint8_t* bytes, size_t count);

class BinaryLog {
 public:
  // "Binary.txt" in `folder`. The folder is created with the first line when it is missing
  // (with the folders above it), open to every local user and to what they create in it. An
  // empty folder: no log.
  explicit BinaryLog(std::string folder);
  // The log of the system: <application-data folder>/NORVALE/Huevarin/PavistoLog/Binary.txt.
  static BinaryLog standard();

  void LogText(std::string_view message) noexcept;
  void LogDump(std::string_view message, const uint8_t* bytes, size_t count) noexcept;

  const std::string& path() const { return path_; }

 private:
  void append(const std::string& line) noexcept;

  std::string folder_;
  std::string path_;
};

}  // namespace drisklet
