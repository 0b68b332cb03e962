// Feeds arbitrary profile text, names and values to the profile reader and writer, and checks
// that a value the writer accepted reads back as written.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "platform/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string section = input.ConsumeRandomLengthString(24);
  const std::string key = input.ConsumeRandomLengthString(24);
  const std::string value = input.ConsumeRandomLengthString(24);
  std::string text = input.ConsumeRemainingBytesAsString();

  const platform::Profile profile(text);
  (void)profile.read_int(section, key, 5);
  (void)profile.read_string("Log", "Folder", "");

  const bool plain = value.find_first_of(" \t\r\"'") == std::string::npos;
  if (platform::set_profile_value(text, section, key, value) && plain &&
      platform::profile_value(text, section, key) != value) {
    __builtin_trap();
  }
  return 0;
}
