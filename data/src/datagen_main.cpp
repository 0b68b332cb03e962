// pvs_datagen FOLDER: writes the reference data folder (settings file "calib.ini" and the data
// files it names) into FOLDER, creating it when needed. Exit status 0, or 1 with a message.
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "data_folder.h"
#include "platform/atomic_file.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]).empty()) {
    std::cerr << "usage: pvs_datagen FOLDER\n";
    return 1;
  }
  const std::string folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::cerr << "pvs_datagen: cannot create " << folder << ": " << ec.message() << "\n";
    return 1;
  }
  const std::vector<datagen::DataFile> files = datagen::build_data_folder();
  for (const datagen::DataFile& file : files) {
    std::string error;
    if (!platform::write_file_atomically(folder + "/" + file.name, file.content, &error)) {
      std::cerr << "pvs_datagen: " << error << "\n";
      return 1;
    }
  }
  std::cout << "pvs_datagen: wrote " << files.size() << " files into " << folder << "\n";
  return 0;
}
