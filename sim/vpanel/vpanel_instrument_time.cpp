/*
 * Charges readings to the folder's account and can sleep for their modelled time; load comes
 * first, as it sets the folder and the account.
 */
#include "vpanel_instrument_time.h"

#include <chrono>

#include "platform/clock.h"

namespace vpanel {

bool InstrumentTime::load(const std::string& folder, std::string* error) {
  folder_ = folder;
  return formats::read_instrument_account(folder, &account_, error);
}

void InstrumentTime::add_reading(const sim::CodeTriple& patch, const lutcore::Xyz& read) {
  // added_s_ sums this run's seconds only, while account_ also carries what load read.
  added_s_ += sim::charge_reading(model_, patch, read.Y, &account_);
}

void InstrumentTime::spend() const {
  if (!model_.real_time) return;
  platform::system_clock().sleep_for(
      std::chrono::duration_cast<platform::Clock::Duration>(std::chrono::duration<double>(added_s_)));
}

}  // namespace vpanel
