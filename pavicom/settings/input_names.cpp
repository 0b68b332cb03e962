/*
 * Loads the input names from the file into a table indexed by input number, so that later lookups
 * need no file access.
 */
#include "settings/input_names.h"

#include <cstdio>

#include "platform/profile.h"
#include "platform/special_folders.h"

namespace pavicom {

const std::string& InputNames::name(int number) const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string kNone;
  if (number < 1 || number > kMaxNamedInput) return kNone;
  return names_[static_cast<size_t>(number)];
}

void InputNames::set(int number, std::string name) {
  if (number >= 1 && number <= kMaxNamedInput) {
    names_[static_cast<size_t>(number)] = std::move(name);
  }
}

InputNames read_input_names() {
  const platform::Profile file =
      platform::Profile::load(platform::host_program_file(kInputNamesFile));
  InputNames names;
  for (int n = 1; n <= kMaxNamedInput; ++n) {
    char key[24];  // room for any int
    // Pads to at least two digits: 7 gives INPUT07, 100 gives INPUT100.
    std::snprintf(key, sizeof key, "INPUT%02d", n);
    names.set(n, file.read_string("INPUT", key, ""));
  }
  return names;
}

}  // namespace pavicom
