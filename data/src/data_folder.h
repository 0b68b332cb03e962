#pragma once
// The reference data folder beside the driver: "calib.ini" and every file its lines name.
#include <array>
#include <string>
#include <vector>

namespace datagen {

struct DataFile {
  std::string name;
  std::string content;
};

inline constexpr int kSettingsLines = 32;

// The 32 lines of "calib.ini" (file names by line number; unused lines say "unused").
std::array<std::string, kSettingsLines> settings_lines();

// Every file of the folder, "calib.ini" first, each named once. Same bytes on every call.
std::vector<DataFile> build_data_folder();

}  // namespace datagen
