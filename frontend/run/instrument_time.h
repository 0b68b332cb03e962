#pragma once
// The run's share of the instrument's time account ("InstrumentTime.txt", kept by the simulated
// instrument and by vpanel in the folder they work in): how many readings each stage took and
// how much modelled instrument time they cost, as the account's difference across the stage.
//
// The account is read at every stage boundary. A figure is given only when the account is sound
// throughout: one that cannot be read, goes backwards, or holds fewer readings than the run took
// through the instrument (removed, reset, or not kept at all) gives a problem instead, and no
// figure of any stage is shown.
#include <cstdint>
#include <optional>
#include <string>

#include "formats/instrument_account.h"

namespace calibrate {

struct InstrumentTime {
  uint64_t readings = 0;
  double seconds = 0.0;
};

class InstrumentTimeAccount {
 public:
  // No account: every stage's share is unknown, and the problem says so.
  InstrumentTimeAccount() : problem_("the instrument keeps no time account") {}
  // The account in `dir`, read now as the starting point (none yet counts as empty).
  explicit InstrumentTimeAccount(std::string dir);

  // The readings and time since the last call (or the start), given the readings the run took
  // through the instrument meanwhile; none once the account has a problem.
  std::optional<InstrumentTime> since_last(uint64_t readings_taken);
  // Why the account cannot be used; empty while it is sound.
  const std::string& problem() const { return problem_; }

 private:
  bool read(formats::InstrumentAccount* account);

  std::string dir_;
  formats::InstrumentAccount last_;
  std::string problem_;
};

// Seconds as whole minutes and seconds, "m:ss" (rounded to the second).
std::string minutes_seconds(double seconds);

}  // namespace calibrate
