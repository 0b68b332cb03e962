#include "ambrex/ambrex.h"

#include <cstdio>

#include "lutcore/lut_image.h"

namespace {

// The log shows the first 20 and the last `tail` entries of a table.
template <typename Print>
void log_ends(int count, int tail, Print print) {
  for (int i = 0; i < count; ++i) {
    if (i < 20 || i >= count - tail) print(i);
  }
}

}  // namespace

int Ambrex(uint16_t lut[4913][3], uint8_t image[29479]) {
  std::printf("=== Ambrex Processing ===\n");
  std::printf("\n3DLUT_CSVデータの受け取り\n");
  log_ends(lutcore::kNodes, 10, [&](int i) {
    std::printf("%d, %d, %d, %d\n", i, lut[i][0], lut[i][1], lut[i][2]);
  });
  std::printf("CSV 3DLUTデータ受け取り完\n\n");
  lutcore::pack_lut_image(lut, image);
  std::printf("\n");
  std::printf("=== Ambrex End\n");
  return 0;
}

int Calib_ConvBin2Csv(uint8_t image[29479], uint16_t lut[4913][3]) {
  std::printf("=== Calib_ConvBin2Csv Processing ===\n");
  lutcore::unpack_lut_image(image, lut);
  std::printf("\nR昇順->G昇順->B昇順状態の3DLUTデータ\n");
  // The log walks the planes in their own (red-fastest) order.
  log_ends(lutcore::kNodes, 19, [&](int p) {
    const auto l = lutcore::node_levels(p);  // p = 289*b + 17*g + r
    const int node = lutcore::node_index(l.b, l.g, l.r);
    std::printf("%d, %d, %d, %d\n", p, lut[node][0], lut[node][1], lut[node][2]);
  });
  std::printf("\n");
  std::printf("=== 2nd Step: Calib_ConvBin2Csv End\n");
  return 0;
}
