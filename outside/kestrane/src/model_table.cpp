/*
 * Looks up a model's family number in a profile text and shifts it into the high half of the model
 * code. The text comes from the host program's folder; only a missing file brings in the built-in
 * table, while a failed read gives no answer.
 */
#include "model_table.h"

#include "platform/file_read.h"
#include "platform/profile.h"
#include "platform/special_folders.h"

namespace kestrane {

std::optional<unsigned int> model_code(std::string_view table_text, std::string_view model) {
  const auto value = platform::profile_value(table_text, kFamiliesSection, model);
  if (!value || value->empty()) return std::nullopt;
  unsigned int family = 0;
  for (const char c : *value) {
    if (c < '0' || c > '9') return std::nullopt;
    family = family * 10 + static_cast<unsigned int>(c - '0');
    // Checked after every digit, so family never exceeds 655359 and cannot overflow, however long
    // the value.
    if (family > kMaxFamily) return std::nullopt;
  }
  return family << 16;
}

std::optional<unsigned int> model_code_from_file(std::string_view model) {
  const std::string path = platform::host_program_file(kTableFile);
  if (path.empty()) return std::nullopt;
  std::string text;
  switch (platform::read_regular_file(path, platform::Links::kFollow, &text)) {
    case platform::FileRead::kRead:
      return model_code(text, model);
    case platform::FileRead::kMissing:
      return model_code(kBuiltInTable, model);
    case platform::FileRead::kFailed:
      break;
  }
  return std::nullopt;
}

}  // namespace kestrane
