#include "coarse_walks.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "grid_kernels.h"
#include "lutcore/grid17.h"

namespace quadrell::search {
namespace {

constexpr int kStride[3] = {kGrid * kGrid, kGrid, 1};
constexpr double kLabStepOffset = 0.3;  // a local offset this large moves the Lab walk
constexpr int kLabMaxSteps = 10;        // the Lab walk stops once more steps than this were made
constexpr double kBrighterBy = 2.0;     // the tristimulus walk steps down past this margin
constexpr int kTristimulusMaxEvaluations = 16;

void ClampStart(const int start[3], int n[3]) {
  for (int a = 0; a < 3; ++a) n[a] = std::clamp(start[a], 0, kTopCell);
}

// Pass 1 only: an edge whose first component does not rise borrows the rise of the reference
// model along the same edge (its first component, else second, else third).
double RisingFirstComponent(double first, const double* ref_lower, const double* ref_upper) {
  if (first > 0.0) return first;
  double borrowed = ref_upper[0] - ref_lower[0];
  if (borrowed <= 0.0) borrowed = ref_upper[1] - ref_lower[1];
  if (borrowed <= 0.0) borrowed = ref_upper[2] - ref_lower[2];
  return borrowed;
}

// Offset u of t from node n in cell units, from the table's edges at n. False when singular.
bool LocalOffset(const SearchSetup& setup, int pass, const double t[3], const int n[3], double u[3]) {
  const Table table = PassTable(setup, pass);
  const int node = lutcore::node_index(n[0], n[1], n[2]);
  const double* p = table[node];
  double m[3][3];  // columns: the edges along i, j, k
  for (int axis = 0; axis < 3; ++axis) {
    const double* q = table[node + kStride[axis]];
    for (int r = 0; r < 3; ++r) m[r][axis] = q[r] - p[r];
    if (pass == 1)
      m[0][axis] = RisingFirstComponent(m[0][axis], setup.reference[node],
                                        setup.reference[node + kStride[axis]]);
  }
  double inverse[3][3];
  if (InvertMatrix3(m, inverse) < 0) return false;
  const double d[3] = {t[0] - p[0], t[1] - p[1], t[2] - p[2]};
  lutcore::Multiply3(inverse, d, u);
  return true;
}

// Components of d from lowest to highest; equal values keep index order. (An insertion sort:
// std::stable_sort may take a buffer from the heap.)
void RankAscending(const double d[3], int order[3]) {
  order[0] = 0;
  order[1] = 1;
  order[2] = 2;
  for (int i = 1; i < 3; ++i)
    for (int j = i; j > 0 && d[order[j]] < d[order[j - 1]]; --j) std::swap(order[j], order[j - 1]);
}

}  // namespace

bool LabWalk(const SearchSetup& setup, int pass, const double t[3], const int start[3], Position& best) {
  int n[3];
  ClampStart(start, n);
  for (int a = 0; a < 3; ++a) {
    best.cell[a] = n[a];
    best.fraction[a] = 0.0;
  }
  double best_error = std::numeric_limits<double>::infinity();
  int steps = 0;
  for (;;) {
    double u[3];
    if (!LocalOffset(setup, pass, t, n, u)) return false;
    const double error = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
    if (error < best_error) {
      best_error = error;
      for (int a = 0; a < 3; ++a) {
        best.cell[a] = n[a];
        best.fraction[a] = u[a];
      }
    }
    if (steps > kLabMaxSteps) break;
    bool stepped = false;
    for (int a = 0; a < 3; ++a) {
      if (std::fabs(u[a]) >= kLabStepOffset) {
        n[a] = std::clamp(n[a] + (u[a] >= 0.0 ? 1 : -1), 0, kTopCell);
        ++steps;
        stepped = true;
      }
    }
    if (!stepped) break;
  }
  return true;
}

void FaceRatios(const double t[3], const int n[3], Table table, double fraction[3]) {
  int sigma[6];
  double distance[6];
  FaceDistances(t, n, table, sigma, distance);
  for (int a = 0; a < 3; ++a) {
    double lower = distance[2 * a], upper = distance[2 * a + 1];
    const int side = sigma[2 * a] + sigma[2 * a + 1];
    if (side > 1)
      lower = -lower;  // beyond the lower face
    else if (side < -1)
      upper = -upper;  // beyond the upper face
    const double ratio = lower / (lower + upper);
    fraction[a] = std::isfinite(ratio) ? ratio : 0.0;
  }
}

int TristimulusWalk(const SearchSetup& setup, int pass, const double t[3], const int start[3],
                    Position& best) {
  const Table table = PassTable(setup, pass);
  int* const n = best.cell;
  double* const f = best.fraction;
  ClampStart(start, n);
  int evaluations = 0;
  bool below_black = false;
  for (;;) {
    ++evaluations;
    const double* p = table[lutcore::node_index(n[0], n[1], n[2])];
    const double d[3] = {t[0] - p[0], t[1] - p[1], t[2] - p[2]};
    int order[3];
    RankAscending(d, order);
    if (d[order[0]] >= -kBrighterBy) break;
    const int* down = std::find_if(order, order + 3, [n](int axis) { return n[axis] > 0; });
    if (down == order + 3) {
      below_black = true;
      break;
    }
    --n[*down];
    if (evaluations >= kTristimulusMaxEvaluations) break;
  }
  if (below_black) {  // nothing darker exists: the answer is black on every axis
    f[0] = f[1] = f[2] = 0.0;
    return evaluations;
  }

  FaceRatios(t, n, table, f);
  bool raised = false;
  for (int a = 0; a < 3; ++a) {
    if (f[a] > 1.0 && n[a] < kTopCell) {
      ++n[a];
      raised = true;
    }
    if (n[a] + f[a] <= 0.0) {
      n[a] = 0;
      f[a] = 0.0;
    }
  }
  if (raised) {  // measure again in the cells above
    FaceRatios(t, n, table, f);
    for (int a = 0; a < 3; ++a) {
      if (n[a] + f[a] < 0.0) {
        n[a] = 0;
        f[a] = 0.0;
      }
    }
  }
  return evaluations;
}

}  // namespace quadrell::search
