/*
 * Turns a log file into lines, and a line into level, program, process id and text, so that tests
 * can compare the parts without knowing the time.
 */
#include "log_fixture.h"

#include "testsupport/temp_dir.h"

namespace pavicom_test {

std::vector<std::string> log_lines(const std::string& path) {
  const std::string text = testsupport::read_file(path);
  std::vector<std::string> lines;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find("\r\n", begin);
    // The last piece may lack its CR LF. Then begin ends up past the size and the loop stops;
    // "a\r\nb" gives "a" and "b".
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(begin, end - begin));
    begin = end + 2;
  }
  return lines;
}

std::optional<LogLine> parse_log_line(const std::string& line) {
  // '9' stands for a digit in the time stamp.
  static const std::string kStamp = "9999/99/99 99:99:99: ";
  if (line.size() < kStamp.size()) return std::nullopt;
  for (size_t i = 0; i < kStamp.size(); ++i) {
    const bool digit = line[i] >= '0' && line[i] <= '9';
    if (kStamp[i] == '9' ? !digit : line[i] != kStamp[i]) return std::nullopt;
  }
  LogLine parts;
  // Starts after the stamp, which itself ends in ": " and could otherwise match.
  const size_t level_end = line.find(": [", kStamp.size());
  const size_t tag_end = line.find("] ", level_end);
  if (level_end == std::string::npos || tag_end == std::string::npos) return std::nullopt;
  parts.level = line.substr(kStamp.size(), level_end - kStamp.size());
  const std::string tag = line.substr(level_end + 3, tag_end - level_end - 3);
  // The last dash separates the process id, so "my-host-12" gives program "my-host" and pid 12.
  const size_t dash = tag.rfind('-');
  if (dash == std::string::npos || dash + 1 == tag.size() ||
      tag.find_first_not_of("0123456789", dash + 1) != std::string::npos) {
    return std::nullopt;
  }
  parts.program = tag.substr(0, dash);
  parts.pid = std::stoi(tag.substr(dash + 1));
  parts.text = line.substr(tag_end + 2);
  return parts;
}

}  // namespace pavicom_test
