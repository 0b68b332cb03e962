#include "sim/serial/display.h"

#include <algorithm>
#include <cstdio>

namespace sim::serial {

Chain make_chain(int count, const std::vector<int>& ids) {
  Chain chain;
  const int units = std::max(count, 1);
  for (int k = 0; k < units; ++k) {
    Display display;
    if (static_cast<size_t>(k) < ids.size()) display.id = ids[static_cast<size_t>(k)];
    char serial[16];
    std::snprintf(serial, sizeof serial, "5501%05d", k + 1);
    display.texts["SRNO"] = serial;
    chain.displays.push_back(std::move(display));
  }
  return chain;
}

Display* find_display(Chain& chain, int id) {
  for (Display& display : chain.displays) {
    if (display.id == id) return &display;
  }
  return nullptr;
}

}  // namespace sim::serial
