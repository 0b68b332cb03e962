#pragma once
// The displays of the simulated line: a daisy chain of one or more units, each with its own
// ID and settings, and the ID that an ID lock has selected on the chain.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sim::serial {

struct Display {
  int id = 0;  // 0: no ID assigned
  // Numeric settings by display command ("POWR" -> 1). A setting never written holds the
  // initial value its command declares (commands.h).
  std::map<std::string, int> numbers;
  // Text settings by display command: model name, serial number, firmware version.
  std::map<std::string, std::string> texts;
  std::string last_remote_key;  // the last remote-control key code received (framed)
  // The LUT memories written over the binary protocol, by memory number: 3D-LUT images of 29479
  // bytes, 1D-LUT images of 6144. A memory never written holds the identity (lut_memory.h).
  std::map<int, std::string> lut3d_images;
  std::map<int, std::string> lut1d_images;
};

struct Chain {
  std::vector<Display> displays;  // in line order: displays[0] is the one at the port
  int selected_id = 0;            // the ID locked by IDLK; 0: none
  // The display (its position) that has switched the line to its binary protocol ("FIRM0000");
  // none: the line protocols are spoken.
  std::optional<size_t> binary_display;
};

// A chain of `count` displays (at least one). Display k (from 0) gets ID ids[k] when given
// (0 elsewhere) and its own serial number ("SRNO": "5501" and k + 1 in five digits); every
// other setting starts as its command declares.
Chain make_chain(int count, const std::vector<int>& ids = {});

// The display holding `id`, or null.
Display* find_display(Chain& chain, int id);

}  // namespace sim::serial
