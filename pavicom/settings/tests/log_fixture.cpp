#include "log_fixture.h"

#include "testsupport/temp_dir.h"

namespace pavicom_test {

std::vector<std::string> log_lines(const std::string& path) {
  const std::string text = testsupport::read_file(path);
  std::vector<std::string> lines;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find("\r\n", begin);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(begin, end - begin));
    begin = end + 2;
  }
  return lines;
}

}  // namespace pavicom_test
