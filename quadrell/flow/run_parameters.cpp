/*
 * Turns a parameter record into the values a call runs on, and keeps one record for a later call
 * behind a mutex.
 */
#include "run_parameters.h"

namespace quadrell {

RunParameters run_parameters(const struct_param& record) {
  RunParameters p;
  p.CMPmode = record.CMPmode;
  // Dividing by 100.0 keeps the fraction: 25 becomes 0.25.
  p.thDEF = record.thDEF / 100.0;
  p.NRM = record.NRM;
  p.LAB = record.LAB;
  p.th_cutoff = record.th_cutoff;
  p.deltaCoefRetry1 = record.deltaCoefRetry1;
  return p;
}

struct_param PreviousCallParameters::recall() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  // The copy is made before the lock is released.
  return record_;
}

void PreviousCallParameters::remember(const struct_param& record) {
  const std::lock_guard<std::mutex> lock(mutex_);
  record_ = record;
}

PreviousCallParameters& process_previous_call_parameters() {
  // Built on the first call; C++ makes this initialisation thread-safe.
  static PreviousCallParameters previous;
  return previous;
}

}  // namespace quadrell
