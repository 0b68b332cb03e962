#pragma once
// Publishes what the first display on the chain applies to a display-state folder
// (sim/display_state.h), so that the simulated instrument measures the panel through it: the 3D
// and 1D LUTs of its applied memory (lut_memory.h), each written when it has changed. A memory
// never written over the line is not published: the folder keeps what it holds. Made to be the
// simulator's state listener.
#include <functional>
#include <string>

#include "sim/serial/display.h"

namespace sim::serial {

class DisplayStatePublisher {
 public:
  // `report` hears, with the reason, of every item that could not be written.
  DisplayStatePublisher(std::string dir, std::function<void(const std::string&)> report);

  void operator()(const Chain& chain);

 private:
  std::string dir_;
  std::function<void(const std::string&)> report_;
  std::string lut3d_;  // the images published last
  std::string lut1d_;
};

}  // namespace sim::serial
