// Searches one grid point on display-model tables with entries overwritten by the input
// (NaN, infinities, huge and negative values included). Every search must end, and every
// result it reports must be a finite code in 0..255.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "display_model.h"
#include "inverse_search.h"

namespace {

using namespace quadrell;
using namespace quadrell::search;

// Reads fixed-size values from the front of the input; reads past its end give zeros.
struct Reader {
  const uint8_t* data;
  size_t size;
  template <class T>
  T Take() {
    T value{};
    const size_t n = size < sizeof value ? size : sizeof value;
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
  }
};

double g_device[kNodes][3], g_targets[kNodes][3], g_reference[kNodes][3];

void LoadBaseTables(bool lab) {
  static double xyz[kNodes][3], lab_table[kNodes][3];
  static bool ready = false;
  if (!ready) {
    testing::SampleModel(testing::DisplayModel{}, true, xyz, lab_table);
    ready = true;
  }
  std::memcpy(g_device, lab ? lab_table : xyz, sizeof g_device);
  std::memcpy(g_targets, g_device, sizeof g_targets);
  std::memcpy(g_reference, xyz, sizeof g_reference);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  const uint8_t flags = in.Take<uint8_t>();
  SearchSetup setup;
  setup.strategy = (flags & 1) ? Strategy::kLab : Strategy::kTristimulus;
  setup.two_passes = (flags & 2) != 0;
  setup.threshold = in.Take<double>();
  LoadBaseTables(setup.strategy == Strategy::kLab);
  setup.device = g_device;
  setup.targets = g_targets;
  setup.reference = g_reference;

  Target target{};
  for (int a = 0; a < 3; ++a) {
    target.colour[a] = in.Take<double>();
    target.weights[a] = (flags & 4) ? target.colour[a] : 1.0;
  }
  int start[3];
  for (int& s : start) s = in.Take<uint8_t>() % (kTopCell + 1);
  while (in.size > 0) {
    const uint16_t node = in.Take<uint16_t>() % kNodes;
    const uint8_t where = in.Take<uint8_t>();
    double(*table)[3] = where % 3 == 0 ? g_device : where % 3 == 1 ? g_targets : g_reference;
    table[node][(where / 3) % 3] = in.Take<double>();
  }

  double result[6];
  if (SolveGridPoint(setup, target, result, start) < 0.0) return 0;
  const int count = setup.two_passes ? 6 : 3;
  for (int i = 0; i < count; ++i)
    if (!(result[i] >= 0.0 && result[i] <= 255.0)) std::abort();
  return 0;
}
