#pragma once
// The 69 evaluation points: position k (0-based here) of every evaluation set, evaluation
// file and judge result is the 17-grid node kEvalGridList[k]. Positions 60..68 (1-based
// 61..69) are the grey ramp from black to full white.
#include "lutcore/grid17.h"

namespace lutcore {

extern const int kEvalGridList[kEvalColours];

inline constexpr int kEvalBlackPosition = 60;  // 0-based position of black (0, 0, 0)
inline constexpr int kEvalWhitePosition = 68;  // 0-based position of white (16, 16, 16)

// 0-based position of a 17-grid node in the evaluation list, or -1 when it is not on it.
int eval_position(int node);

}  // namespace lutcore
