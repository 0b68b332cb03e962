#pragma once
// The COM ports that are there: COM1 to COM256 through the COM port mapping.
#include <vector>

namespace pavicom {

// The numbers of the ports whose device is there (mapped, and present: it opens, or it is
// held by another program), in ascending order.
std::vector<int> PresentComPorts();

}  // namespace pavicom
