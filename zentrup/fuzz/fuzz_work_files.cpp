// Feeds arbitrary bytes to the readers of the working-folder text files.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vornade/cm_params.h"
#include "zentrup/text_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    char name[] = "/tmp/fuzz-work-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd >= 0) ::close(fd);
    return std::string(name);
  }();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  CM_Params params{};
  zentrup::read_target_info(path, &params);
  static double reals[4913][3];
  static uint16_t codes[4913][3];
  zentrup::read_real_table(path, 125, reals);
  zentrup::read_real_table(path, 3, reals);
  zentrup::read_int_table(path, 4913, codes);
  zentrup::read_int_table(path, 2, codes);
  return 0;
}
