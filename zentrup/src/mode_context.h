#pragma once
// What every mode of the driver starts from: its working folder, and a fresh record with the
// library's data folder and every array hung off it.
#include <string>

#include "modes.h"
#include "record_arrays.h"
#include "vornade/cm_params.h"
#include "work_folder.h"

namespace zentrup {

struct ModeContext {
  explicit ModeContext(const ModeArgs& args);
  ModeContext(const ModeContext&) = delete;
  ModeContext& operator=(const ModeContext&) = delete;

  // Reads "TargetInfomation.txt" into the record; false when it cannot be read.
  bool read_target_info();

  WorkFolder folder;
  std::string data_folder;  // the record points at this text
  RecordArrays arrays;
  CM_Params p{};
};

}  // namespace zentrup
