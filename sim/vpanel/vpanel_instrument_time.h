#pragma once
// The time vpanel's instrument takes, kept in the folder's instrument account with the model
// the simulated instrument uses (sim/reading_time.h), so that both roads of a calibration
// count their readings and modelled time alike.
#include <string>

#include "sim/measurement.h"
#include "sim/reading_time.h"

namespace vpanel {

class InstrumentTime {
 public:
  explicit InstrumentTime(bool real_time) { model_.real_time = real_time; }

  // Reads the account in `folder` (a fresh one when there is none); false with `*error`
  // naming the file when it cannot be read.
  bool load(const std::string& folder, std::string* error);
  void add_reading(const sim::CodeTriple& patch, const lutcore::Xyz& read);
  // Sleeps for the time added, when real time was asked for.
  void spend() const;

  std::string path() const { return formats::instrument_account_path(folder_); }
  std::string text() const { return formats::format_instrument_account(account_); }

 private:
  sim::ReadingTimeModel model_;
  formats::InstrumentAccount account_;
  std::string folder_;
  double added_s_ = 0.0;
};

}  // namespace vpanel
