/*
 * Turns an account that counts up into a share per stage: the constructor reads the starting
 * totals, and since_last subtracts them from a fresh reading and then makes that reading the new
 * start. A problem, once noted, stays, and later calls return nothing.
 */
#include "run/instrument_time.h"

#include <cmath>
#include <utility>

#include "platform/format.h"

namespace calibrate {

InstrumentTimeAccount::InstrumentTimeAccount(std::string dir) : dir_(std::move(dir)) { read(&last_); }

bool InstrumentTimeAccount::read(formats::InstrumentAccount* account) {
  std::string error;
  if (formats::read_instrument_account(dir_, account, &error)) return true;
  problem_ = error;
  return false;
}

std::optional<InstrumentTime> InstrumentTimeAccount::since_last(uint64_t readings_taken) {
  if (!problem_.empty()) return std::nullopt;
  formats::InstrumentAccount now;
  if (!read(&now)) return std::nullopt;
  const std::string path = formats::instrument_account_path(dir_);
  if (now.readings < last_.readings || now.total_s() < last_.total_s()) {
    problem_ = path + " went back from " + std::to_string(last_.readings) + " readings to " +
               std::to_string(now.readings) + " during the run (removed or reset)";
    return std::nullopt;
  }
  const InstrumentTime share{now.readings - last_.readings, now.total_s() - last_.total_s()};
  // More readings than the run took are accepted; a shortfall is a problem.
  if (share.readings < readings_taken) {
    problem_ = path + " counts " + std::to_string(share.readings) + " readings where the run took " +
               std::to_string(readings_taken) + " (missing, or not kept by this instrument)";
    return std::nullopt;
  }
  last_ = now;
  return share;
}

std::string minutes_seconds(double seconds) {
  // Rounding comes before the split, so 59.6 seconds gives 1:00 and not 0:60.
  const long long whole = std::llround(seconds);
  return platform::format("%lld:%02lld", whole / 60, whole % 60);
}

}  // namespace calibrate
