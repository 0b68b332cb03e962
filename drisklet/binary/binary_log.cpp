#include "binary/binary_log.h"


#include "platform/folder_access.h"
#include "platform/local_time.h"
#include "platform/shared_file.h"
#include "platform/special_folders.h"

namespace drisklet {
namespace {

std::string timestamp(const std::tm& t) { return platform::log_time_stamp(t) + ": "; }

}  // namespace

std::string format_log_line(const std::tm& local_time, std::string_view message) {
  std::string line = timestamp(local_time);
  line.append(message).append("\n");
  return line;
}

std::string format_dump_line(const std::tm& local_time, std::string_view message,
                             const uint8_t* bytes, size_t count) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string line = timestamp(local_time);
  // The byte field follows "Buff = ", each byte written as a space and two hex digits: two
  // spaces before the first byte, a trailing space when there are none.
  line.append(message).append(" Buff = ");
  for (size_t k = 0; k < count; ++k) {
    line += ' ';
    line += kHex[bytes[k] >> 4];
    line += kHex[bytes[k] & 15];
  }
  line += '\n';
  return line;
}

BinaryLog::BinaryLog(std::string folder)
    : folder_(std::move(folder)), path_(folder_ + "/" + kLogFileName) {}

BinaryLog BinaryLog::standard() {
  return BinaryLog(platform::common_app_data_folder() + "/" + kLogFolder);
}

void BinaryLog::LogText(std::string_view message) noexcept {
  try {
    append(format_log_line(platform::local_time_now(), message));
  } catch (...) {
    // out of memory: the line is dropped
  }
}

void BinaryLog::LogDump(std::string_view message, const uint8_t* bytes, size_t count) noexcept {
  try {
    append(format_dump_line(platform::local_time_now(), message, bytes, count));
  } catch (...) {
    // out of memory: the line is dropped
  }
}

void BinaryLog::append(const std::string& line) noexcept {
  try {
    if (folder_.empty() || !platform::create_shared_folder_chain(folder_)) return;
    const platform::UniqueFd fd = platform::open_shared_append(path_);
    if (fd) platform::write_text(fd.get(), line);
  } catch (...) {
  }
}

}  // namespace drisklet
