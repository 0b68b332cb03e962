#pragma once
// What a run did with its devices, stage by stage, for the report: what was sent to the
// display, and how long the device steps took (display commands, uploads, measurements) beside
// the calculation. The run reaches its display and instrument through the recording wrappers
// below, which time every call into the current stage and collect what the display says it
// was sent.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devices/back_ends.h"
#include "run/instrument_time.h"
#include "platform/clock.h"

namespace calibrate {

struct StageActivity {
  std::string label;                 // "start", "uncalibrated", "white balance", "pass 1", ...
  std::vector<std::string> sent;     // what the display was sent, one line each
  double command_seconds = 0.0;      // display commands: power, input, brightness, preset
  double upload_seconds = 0.0;       // LUT images and white-balance data, sent and read back
  int readings = 0;                  // patches measured
  double measure_seconds = 0.0;      // putting them on screen and measuring them
  double calculation_seconds = 0.0;  // the driver's steps
  // The instrument's readings and modelled time in the stage, from its account; none when the
  // account has a problem (RunRecord::instrument_account_problem).
  std::optional<InstrumentTime> instrument;
};

class ActivityLog {
 public:
  explicit ActivityLog(platform::Clock& clock) : clock_(clock) {}

  // Takes the instrument's time account from now on; each stage gets its share when it ends.
  void keep_instrument_account(InstrumentTimeAccount account) { account_ = std::move(account); }
  // Starts a stage (ending the one before); everything recorded from now on belongs to it.
  void begin(const std::string& label);
  // Ends the last stage. The stages, with their instrument time only when the account was sound
  // throughout.
  void finish();
  StageActivity& current();
  const std::vector<StageActivity>& stages() const { return stages_; }
  // Why the stages have no instrument time; empty when they have it.
  const std::string& instrument_account_problem() const { return account_.problem(); }

  // Runs `body` and adds the time it took to `seconds` of the current stage, also when it throws.
  template <typename Body>
  auto timed(double StageActivity::*seconds, Body&& body) -> decltype(body()) {
    const Timer timer(*this, seconds);
    return body();
  }

 private:
  class Timer {
   public:
    Timer(ActivityLog& log, double StageActivity::*seconds)
        : log_(log), seconds_(seconds), start_(log.clock_.now()) {}
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

   private:
    ActivityLog& log_;
    double StageActivity::*seconds_;
    platform::Clock::TimePoint start_;
  };

  void end_stage();

  platform::Clock& clock_;
  std::vector<StageActivity> stages_;
  InstrumentTimeAccount account_;
};

class RecordingDisplay : public Display {
 public:
  RecordingDisplay(Display& display, ActivityLog& log) : display_(display), log_(log) {}

  void prepare(const std::string& step) override;
  int backlight_steps() const override { return display_.backlight_steps(); }
  void set_backlight(const std::string& step, double level) override;
  void set_white_balance(const std::string& step, const std::vector<lutcore::LutEntry>& table) override;
  LutForm lut_form() const override { return display_.lut_form(); }
  DisplayIdentity identity() const override { return display_.identity(); }
  void show_lut(const std::string& step, const std::string& path) override;
  // Part of a measurement: timed with it.
  void show_patch(const std::string& step, const lutcore::CodeTriple& codes) override {
    display_.show_patch(step, codes);
  }

 private:
  // Moves what the display was sent into the current stage.
  void collect_sent();

  Display& display_;
  ActivityLog& log_;
};

class RecordingInstrument : public Instrument {
 public:
  RecordingInstrument(Instrument& instrument, ActivityLog& log) : instrument_(instrument), log_(log) {}

  std::vector<lutcore::Xyz> measure(const std::string& step, Display& display,
                                    const std::vector<lutcore::CodeTriple>& patches) override;

 private:
  Instrument& instrument_;
  ActivityLog& log_;
};

}  // namespace calibrate
