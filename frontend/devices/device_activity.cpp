/*
 * Books what the devices do, and how long it takes, to the stage that is open at the time. The
 * wrappers forward each call inside a timer and then move the display's sent lines into the log.
 * When a call throws, its time is still booked but the collecting is skipped, so those lines wait
 * in the display for the next collection.
 */
#include "devices/device_activity.h"

#include <chrono>

namespace calibrate {

void ActivityLog::begin(const std::string& label) {
  end_stage();
  stages_.push_back(StageActivity{label, {}, 0, 0, 0, 0, 0, std::nullopt});
}

void ActivityLog::end_stage() {
  if (stages_.empty()) return;
  StageActivity& stage = stages_.back();
  stage.instrument = account_.since_last(static_cast<uint64_t>(stage.readings));
}

void ActivityLog::finish() {
  end_stage();
  if (account_.problem().empty()) return;
  for (StageActivity& stage : stages_) stage.instrument.reset();
}

StageActivity& ActivityLog::current() {
  // Anything recorded before the first begin() opens a stage of its own, so back() is never called
  // on an empty list.
  if (stages_.empty()) begin("start");
  return stages_.back();
}

ActivityLog::Timer::~Timer() {
  const std::chrono::duration<double> took = log_.clock_.now() - start_;
  // The stage is looked up when the timer ends, so time goes to the stage current at that moment.
  log_.current().*seconds_ += took.count();
}

void RecordingDisplay::collect_sent() {
  for (std::string& line : display_.take_sent()) log_.current().sent.push_back(std::move(line));
}

void RecordingDisplay::prepare(const std::string& step) {
  log_.timed(&StageActivity::command_seconds, [&] { display_.prepare(step); });
  collect_sent();
}

void RecordingDisplay::set_backlight(const std::string& step, double level) {
  log_.timed(&StageActivity::command_seconds, [&] { display_.set_backlight(step, level); });
  collect_sent();
}

void RecordingDisplay::set_white_balance(const std::string& step, const std::vector<lutcore::LutEntry>& table) {
  log_.timed(&StageActivity::upload_seconds, [&] { display_.set_white_balance(step, table); });
  collect_sent();
}

void RecordingDisplay::show_lut(const std::string& step, const std::string& path) {
  log_.timed(&StageActivity::upload_seconds, [&] { display_.show_lut(step, path); });
  collect_sent();
}

std::vector<lutcore::Xyz> RecordingInstrument::measure(const std::string& step, Display& display,
                                                       const std::vector<lutcore::CodeTriple>& patches) {
  std::vector<lutcore::Xyz> colours =
      log_.timed(&StageActivity::measure_seconds, [&] { return instrument_.measure(step, display, patches); });
  // Reached only when the measurement returned: a failed one adds its time but no readings.
  log_.current().readings += static_cast<int>(patches.size());
  return colours;
}

}  // namespace calibrate
