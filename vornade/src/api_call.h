#pragma once
// What one call of the calibration API works with, passed to every step that needs it: the
// data folder of the record and the tables loaded from it, the log, and the generator.
#include <cstdint>
#include <functional>

#include "data_folder.h"
#include "lutcore/log.h"

namespace vornade {

// The generator's entry, as the exported Quadrell takes its arguments.
using Generator = std::function<int(int mode, int sub_mode, char loop_code,
                                    const double (*meas125)[3], const double (*meas125_re)[3],
                                    const char* base3d_path, const double (*target3d)[3],
                                    const uint16_t (*current)[3], const char* param_path,
                                    uint16_t (*out_3d)[3], uint8_t* lut_image, const double* kwp,
                                    uint16_t set_cd)>;

// Where a call's log goes and which generator it calls: the exported entries log to standard
// output and call the exported Quadrell; tests may give a buffer and a generator that looks
// at its arguments.
struct Services {
  lutcore::LogOutput* log = nullptr;  // null: nothing is logged
  Generator generator;
};

// The services of the exported entries, for the life of one call.
class StandardServices {
 public:
  StandardServices();
  const Services& services() const { return services_; }

 private:
  lutcore::StdoutSink standard_output_;
  Services services_;
};

struct ApiCall {
  ApiCall(const char* data_folder, const Services& services)
      : data(data_folder), log(services.log), generator(services.generator) {}

  DataFolder data;
  lutcore::Log log;
  const Generator& generator;
};

}  // namespace vornade
