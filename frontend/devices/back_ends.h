#pragma once
// The two devices a calibration run works with, as a front end sees them: the display it
// calibrates and the instrument it measures with, in lutcore's vocabulary. Two roads implement
// them in full:
//
// - the direct road (vpanel_road.h): the virtual panel's program vpanel on the working folder's
//   files measures the patches put on the virtual panel's screen; quick, for experiments and the
//   colour science;
// - the device road: the display over its serial control and the transfer program, the
//   instrument through the sensor adapter, as in the field.
//
// Every operation that fails throws StepFailed naming the run's step it was asked for, the
// device, the code and what it means. The white balance is one procedure over the two on both
// roads (run/white_balance_step.h).
#include <string>
#include <vector>

#include "lutcore/colour.h"
#include "lutcore/patch_codes.h"

namespace calibrate {

// The white-balance table and backlight a balance found, and what it reached.
struct WhiteBalanceOutcome {
  std::vector<std::string> account;  // one line each: white, backlight, grey ramp, readings, files
  double backlight = 1.0;            // the level the table was found at
};

// What a display says it is over its control line: its model name and serial number.
struct DisplayIdentity {
  std::string model, serial;
};

// The LUT files the display takes: the text form ("3DLUT01.csv") or the image ("3DLUT01.bin").
enum class LutForm { kText, kImage };

class Display {
 public:
  virtual ~Display() = default;

  // The display made ready for a calibration: on, showing the input the patches come through,
  // no white-balance data in use, full backlight.
  virtual void prepare(const std::string& step) = 0;

  // The equal steps of the brightness control over the backlight's range (0, 1].
  virtual int backlight_steps() const = 0;
  // One of those levels, k / backlight_steps().
  virtual void set_backlight(const std::string& step, double level) = 0;
  // Gives the display its white-balance table (1024 entries) and puts it in use.
  virtual void set_white_balance(const std::string& step, const std::vector<lutcore::LutEntry>& table) = 0;

  // The form of the LUT files it takes.
  virtual LutForm lut_form() const = 0;
  // Shows everything through the 3D LUT in `path` (in the form above) from now on; an empty
  // path: through identity LUTs.
  virtual void show_lut(const std::string& step, const std::string& path) = 0;

  // Puts a patch of drive codes (each 0..4095) on the screen.
  virtual void show_patch(const std::string& step, const lutcore::CodeTriple& codes) = 0;

  // What was sent to the display since the last call, one line each, oldest first.
  virtual std::vector<std::string> take_sent() { return {}; }

  // What the display said it is when it was made ready; empty for one that cannot say.
  virtual DisplayIdentity identity() const { return {}; }
};

class Instrument {
 public:
  virtual ~Instrument() = default;

  // The colours of `patches` as `display` shows them, in order: each is put on its screen,
  // then measured. XYZ in cd/m2.
  virtual std::vector<lutcore::Xyz> measure(const std::string& step, Display& display,
                                            const std::vector<lutcore::CodeTriple>& patches) = 0;
};

}  // namespace calibrate
