#include "flow_tables.h"

namespace quadrell {

uint16_t WpScaledCodes[kNodes][3];
double WpResampledXYZ[kNodes][3];
double MeasLineXYZ_ReMeas[kNodes5][3];
double TargetMFP[kNodes][3];
double PostProcLut[kNodes][3];
double FinalLut[kNodes][3];
struct_param LastParams{};  // all zero until a call reads a parameter file

}  // namespace quadrell
