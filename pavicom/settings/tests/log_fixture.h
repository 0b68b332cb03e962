#pragma once
// Temporary folders for the host program, the application data and the temporary files, so that a
// test of the library's files writes nothing beside the build's binaries or in /var/tmp.
#include <optional>
#include <string>
#include <vector>

#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace pavicom_test {

class LibraryFolders {
 public:
  // Writes "Pavisto.ini" in the host folder.
  void settings(const std::string& text) const { host.write("Pavisto.ini", text); }

  testsupport::TempDir host;
  testsupport::TempDir data;
  testsupport::TempDir temp;

 private:
  testsupport::ScopedEnv host_env_{"PVS_HOST_DIR", host.path()};
  testsupport::ScopedEnv data_env_{"PVS_PROGRAMDATA", data.path()};
  testsupport::ScopedEnv tmp_env_{"TMPDIR", temp.path()};
  testsupport::ScopedEnv runtime_env_{"XDG_RUNTIME_DIR", std::nullopt};
};

// The lines of a log file, each without its CR LF (a line without CR LF keeps what it has).
std::vector<std::string> log_lines(const std::string& path);

// The parts of one log line "yyyy/mm/dd hh:mm:ss: <level>: [<program>-<pid>] <text>"; nothing
// when the line does not have that shape.
struct LogLine {
  std::string level;
  std::string program;
  int pid = 0;
  std::string text;
};
std::optional<LogLine> parse_log_line(const std::string& line);

}  // namespace pavicom_test
