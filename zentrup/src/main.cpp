// zentrup: one calculation step of a calibration run. Usage:
//   zentrup <mode> <working folder> [<mode argument> [<mode argument>]]
// It prints "\nResultCode\n" and the step's result code; the exit status is always 0.
#include <csignal>
#include <cstdio>
#include <exception>

#include "modes.h"
#include "platform/module_path.h"
#include "result_codes.h"
#include "zentrup/text_files.h"

namespace {

// The data folder is the folder dat beside this program.
std::string data_folder() {
  const std::string dir = platform::executable_dir();
  return (dir.empty() ? std::string("./") : dir) + "dat/";
}

void print_result(int code) { std::printf("\nResultCode\n%d\n", code); }

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit (ulimit -f) must fail a write, which the mode reports with its code,
  // rather than end the program before it prints a result or removes its temporary file.
  std::signal(SIGXFSZ, SIG_IGN);
  if (argc < 2) {
    std::printf("\nResultCode\n-9999\n");
    return 0;
  }
  int result = zentrup::code::kInternalFailure;
  try {
    zentrup::ModeArgs args;
    // A missing argument counts as an empty one.
    if (argc > 2) args.folder = argv[2];
    if (argc > 3) args.third = argv[3];
    if (argc > 4) args.fourth = argv[4];
    args.data_folder = data_folder();
    result = zentrup::run_mode(zentrup::parse_int(argv[1]), args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zentrup: %s\n", e.what());
  }
  print_result(result);
  return 0;
}
