#pragma once
// The parameters a call runs on, and the one thing a call hands on to the next: the record
// of the last parameter file read, which a mode 8 call with a sub-mode runs on.
#include <mutex>

#include "quadrell/quadrell.h"

namespace quadrell {

struct RunParameters {
  int CMPmode = 0;               // 0: one pass over InputTAB; 2: second pass over InputMFP
  double thDEF = 0.0;            // threshold of the error measure (file value / 100)
  int NRM = 0;                   // non-zero: error weighted by the target's components
  int LAB = 0;                   // 0: tristimulus strategy; otherwise Lab strategy
  double th_cutoff = 0.0;        // near-grey attenuation floor
  double deltaCoefRetry1 = 0.0;  // retry correction coefficient
};

// The run parameters of a record; thDEF is divided by 100 here, once per call.
RunParameters run_parameters(const struct_param& record);

// The parameters of the previous call that read a parameter file: all zero before the first.
// Calls may run at the same time, so the record is only copied in and out under a lock.
class PreviousCallParameters {
 public:
  struct_param recall() const;
  void remember(const struct_param& record);

 private:
  mutable std::mutex mutex_;
  struct_param record_{};
};

// The record the exported entry hands from call to call, for the life of the process.
PreviousCallParameters& process_previous_call_parameters();

}  // namespace quadrell
