#pragma once
// What a get of type 128 reads from a simulated display as it comes: its model name, serial
// number and firmware version, each in 16 bytes padded with zero bytes.
#include <string>

namespace drisklet_test {

inline std::string first_display_identification() {
  std::string block;
  for (std::string field : {"PV-5501", "550100001", "R1.02"}) {
    field.resize(16, '\0');
    block += field;
  }
  return block;
}

}  // namespace drisklet_test
