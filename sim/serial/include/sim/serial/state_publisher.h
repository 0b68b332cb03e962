#pragma once
// Publishes what the first display on the chain applies to a display-state folder
// (sim/display_state.h), so that the simulated instrument measures the panel through it, each
// item written when it has changed:
//
// - "Lut3D.bin", "Lut1D.bin": the 3D and 1D LUTs of its applied memory (lut_memory.h). A memory
//   never written over the line is not published: the folder keeps what it holds;
// - "Power.txt": its power (POWR);
// - "Backlight.txt": its brightness (VLMP, 0..100) as the backlight level, in hundredths of full
//   light; 0 is the lowest level the backlight keeps, 1/100 (backlight_of_brightness);
// - "WhiteBalance.csv": its white-balance data (the white-balance memory of lut_memory.h) while
//   the preset is "user" (CTMP 99); no table otherwise.
//
// The first call publishes power, backlight and white balance as they stand, so that the folder
// shows the display from the start. Made to be the simulator's state listener.
#include <functional>
#include <optional>
#include <string>

#include "sim/serial/display.h"

namespace sim::serial {

// The backlight level of a brightness setting.
double backlight_of_brightness(int brightness);

class DisplayStatePublisher {
 public:
  // `report` hears, with the reason, of every item that could not be written.
  DisplayStatePublisher(std::string dir, std::function<void(const std::string&)> report);

  void operator()(const Chain& chain);

 private:
  std::string dir_;
  std::function<void(const std::string&)> report_;
  // What was published last: the LUT images, the power, the backlight and the white balance
  // (its image, or empty for none); nothing before it was first published.
  std::optional<std::string> lut3d_, lut1d_;
  std::optional<int> power_, brightness_;
  std::optional<std::string> white_balance_;
};

}  // namespace sim::serial
