/*
 * Sets up a driver program, runs it as a separate process and picks the result code out of its
 * output, and also builds the input texts that tests share. Each Driver holds its own temporary
 * folders, so files written through one do not reach another.
 */
#include "driver_fixture.h"

#include <filesystem>
#include <sstream>

namespace zentrup_test {
namespace fs = std::filesystem;

Driver::Driver(DataFolder data) {
  if (data == DataFolder::kBuild) {
    program_ = ZENTRUP_PATH;
    return;
  }
  // The folder must exist before the program is copied into bin. The kBuild branch returns
  // earlier, so write_dat() serves kOwn drivers, whose program sits beside that folder.
  fs::create_directories(root_.file("bin/dat"));
  program_ = root_.file("bin/zentrup");
  fs::copy_file(ZENTRUP_PATH, program_);
}

void Driver::write_dat(const std::string& name, const std::string& text) const {
  root_.write("bin/dat/" + name, text);
}

Driver::Run Driver::run(const std::vector<std::string>& args,
                        const testsupport::ProcessOptions& options) const {
  Run r;
  r.process = testsupport::run_process(program_, args, options);
  const std::string marker = "\nResultCode\n";
  // Searches from the end, so an earlier marker in the output is not taken for the result block.
  const auto at = r.process.out.rfind(marker);
  if (at == std::string::npos) {
    r.result = "<no result block>";
  } else {
    std::istringstream rest(r.process.out.substr(at + marker.size()));
    std::getline(rest, r.result);
  }
  return r;
}

int Driver::mode(int mode, const std::vector<std::string>& rest) const {
  std::vector<std::string> args{std::to_string(mode), work_.path()};
  args.insert(args.end(), rest.begin(), rest.end());
  const Run r = run(args);
  // An empty result or the "<no result block>" marker would make std::stoi throw; 12345 makes the
  // caller's comparison fail instead.
  return r.result.empty() || r.result[0] == '<' ? 12345 : std::stoi(r.result);
}

std::string srgb_target_info(int space_code) {
  // Fourteen lines, one value each, in the order read_target_info takes them; the space code comes
  // last.
  return "0.64\n0.33\n0.30\n0.60\n0.15\n0.06\n0.3127\n0.3290\n100\n1000\n2.2\n1.2\n0\n" +
         std::to_string(space_code) + "\n";
}

std::string xyz_lines(int count, double x, double y, double z) {
  std::ostringstream text;
  for (int i = 0; i < count; ++i) text << x << "," << y << "," << z << "\n";
  return text.str();
}

}  // namespace zentrup_test
