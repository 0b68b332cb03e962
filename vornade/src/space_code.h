#pragma once
// The colour-space code of a record: its units digit names a standard space (1..8), its tens
// digit the kind of work.
#include <cstdint>

namespace vornade {

// The standard spaces of the data folder; the system exchanges the images of 1 and 4.
enum StandardSpace {
  kBt2020 = 1,               // "Rec2020.bin"
  kDciP3D65 = 2,
  kDciP3Dci = 3,
  kSrgb = 4,                 // "sRGB.bin"
  kAdobeRgb = 5,
  kBt709Gamma24 = 6,
  kBt2020At600 = 7,          // scaled by luminance / 600 for code 17
  kReferenceConversion = 8,  // the set of code 18
};

// The LUT generation pass of a code.
enum class LutPass {
  kStandardSet,          // 0..8: four LUTs, for standard spaces 4, 3, 2, 1
  kScaledBt2020,         // 17: one LUT, an sRGB LUT and the derived LUTs
  kReferenceConversion,  // 18: the reference image plus stored differences, derived LUTs
  kSingleLut,            // 11..16, 20..23, 30..38: one LUT from the caller's targets
};

struct SpaceCode {
  int code;

  // Valid codes: 0..8, 11..18, 20..23, 30..38.
  bool valid() const;
  int standard_space() const { return code % 10; }
  // Target generation: codes 1..8 and 11..18 read a standard space, the others compute the
  // targets of custom primaries.
  bool standard_targets() const { return standard_space() > 0 && code < 20; }
  // Codes 20 and up take custom fields, which the entry check limits.
  bool custom_fields() const { return code >= 20; }
  // Code 17: the targets of space 7 scaled by target_luminance / 600.
  bool scaled_to_luminance() const { return code == 17; }
  LutPass lut_pass() const;
  // Codes 11, 13, 21, 23: a single LUT of BT.2020 or DCI-P3 adds an sRGB LUT and the
  // derived LUTs; 21 and 23 scale the sRGB targets to the target luminance.
  bool adds_srgb_lut() const { return code == 11 || code == 13 || code == 21 || code == 23; }
  bool scales_srgb_targets() const { return code >= 20; }
  // Operation 2 needs no first measurement for the reference conversion set.
  bool needs_measurement() const { return standard_space() != kReferenceConversion; }
};

}  // namespace vornade
