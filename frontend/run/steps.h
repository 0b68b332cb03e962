#pragma once
// The steps of a run that start another program: the driver zentrup for a calculation step and
// vpanel for a measurement. Each run is recorded in the run's log; a step that fails throws
// StepFailed, which names the step, the code and what it means.
#include <cstdint>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "run/child_process.h"

namespace calibrate {

class StepFailed : public std::runtime_error {
 public:
  StepFailed(std::string step, std::string detail)
      : std::runtime_error(step + ": " + detail), step_(std::move(step)), detail_(std::move(detail)) {}
  const std::string& step() const { return step_; }
  const std::string& detail() const { return detail_; }

 private:
  std::string step_, detail_;
};

// "<program> <arg> <arg> ...": a command as the log and the progress lines show it.
std::string command_text(const std::string& program, const std::vector<std::string>& args);

// "calibrate.log" of the working folder: every command with everything it printed.
class RunLog {
 public:
  explicit RunLog(const std::string& path);
  bool is_open() const { return out_.is_open(); }
  void record(const std::string& command, const ChildResult& result);
  void note(const std::string& text);  // a line "# <text>"

 private:
  std::ofstream out_;
};

struct Programs {
  std::string zentrup, vpanel, dispsim, drisklet;
  std::string data_folder;      // the driver's data folder, ending in '/'
  std::string sensor_adapter;   // the sensor adapter library, libsiltova.so.1
  std::string display_control;  // the display-control library, libpavicom.so.1
  std::string patch_window;     // the patch window's program
  std::string spotread = "spotread";  // ArgyllCMS's spotread: a name looked up on PATH, or a path
};

// The driver, the virtual panel and the data folder beside the running program (the build's
// bin/ folder), the libraries in lib/ beside that folder.
Programs programs_beside_this_program();

// A result a program printed: the whole of `line` one plain decimal number that fits an int
// (digits with an optional '-'), if it is one.
std::optional<int> parse_code_line(const std::string& line);

// The code printed on the line after "ResultCode", if the output holds one.
std::optional<int> parse_result_code(const std::string& out);

// Runs `zentrup <mode> <folder> <args...>` and returns its result code. Throws StepFailed when
// the driver cannot be started, prints no result block, or ends abnormally.
int run_driver(const Programs& programs, RunLog& log, const std::string& step, int mode,
               const std::string& folder, const std::vector<std::string>& args);

// As run_driver, and a code other than those in `accepted` fails the step with its meaning.
int run_driver_expecting(const Programs& programs, RunLog& log, const std::string& step, int mode,
                         const std::string& folder, const std::vector<std::string>& args,
                         const std::vector<int>& accepted = {0});

struct MeasureRequest {
  std::string patches;                 // the patch list file measured (formats/patch_list.h)
  std::string out_name;                // the colours' file in the folder
  std::string lut;                     // 3D LUT file shown through; empty: identity
  std::string white_balance;           // white-balance table file; empty: none
  std::optional<double> backlight;     // backlight level the table was found at; none: full light
  uint32_t unit = 1;
  std::optional<uint64_t> noise_seed;  // none: no noise
};

// Runs `vpanel measure --patches` into `folder`. Throws StepFailed when vpanel does not exit
// with 0.
void run_measure(const Programs& programs, RunLog& log, const std::string& step,
                 const std::string& folder, const MeasureRequest& request);

inline constexpr char kWhiteBalanceFile[] = "PanelWB.csv";
inline constexpr char kBacklightFile[] = "PanelBacklight.txt";

}  // namespace calibrate
