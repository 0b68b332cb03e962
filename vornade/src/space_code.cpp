/*
 * Tests a raw code against the accepted ranges and sorts it into a generation pass.
 */
#include "space_code.h"

namespace vornade {

bool SpaceCode::valid() const {
  if (code < 0 || code > 38) return false;
  return code <= 8 || (code >= 11 && code <= 18) || (code >= 20 && code <= 23) || code >= 30;
}

LutPass SpaceCode::lut_pass() const {
  if (code <= 8) return LutPass::kStandardSet;
  if (code == 17) return LutPass::kScaledBt2020;
  if (code == 18) return LutPass::kReferenceConversion;
  // Presumes valid() has passed, since 9 would land here too.
  return LutPass::kSingleLut;
}

}  // namespace vornade
