#pragma once
// The generator behind the exported entry `Quadrell`: the same thirteen arguments, with the
// log sink, the search and the record handed from call to call passed in explicitly. Each
// call works on tables of its own, so calls may run at the same time.
#include <cstdint>

#include "log.h"
#include "run_parameters.h"
#include "search_stage.h"
#include "tables.h"

namespace quadrell {

struct GeneratorArguments {
  int mode = 0;
  int sub_mode = 0;
  char loop_code = static_cast<char>(0xFF);
  ConstRows Meas125 = nullptr;
  ConstRows Meas125_re = nullptr;
  const char* base3d_path = nullptr;
  ConstRows Target3D = nullptr;
  ConstCodeRows in_Current_3D = nullptr;
  const char* param_path = nullptr;
  CodeRows out_3D = nullptr;
  uint8_t* lut_image = nullptr;
  const double* KWP = nullptr;
  uint16_t SetCd = 0;
};

struct GeneratorServices {
  LogOutput* log = nullptr;  // null: the call logs nothing
  SearchRunner search;     // empty: ClcTrans
};

// One generator call, as the exported Quadrell describes it. Returns 0 or a negative code.
int generate_lut(const GeneratorArguments& args, PreviousCallParameters& previous,
                 const GeneratorServices& services);

}  // namespace quadrell
