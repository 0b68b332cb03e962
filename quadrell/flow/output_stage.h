#pragma once
// After the device model: the start LUT and the pre-fill of the search results, the reading
// of the result into 12-bit codes, the post-processing next to the grey axis, the
// combination of a retry run with the previous LUT, and the two output forms. Also the
// Ref-Cal computation, which only adds a stored difference table to a LUT.
#include <cstdint>

namespace quadrell {

// Identity code of grid level i: 256*i, level 16 written as 4095.
int identity_code(int level);

// True for the 113 nodes with max(r, g, b) - min(r, g, b) <= 1.
bool in_grey_band(int node);

// buf_LUT3D17Ini: identity codes (initial run) or the current LUT (retry run); then both
// OutCLUT tables: every 33^3 node takes the start code of 17^3 node (i/2, j/2, k/2) on the
// 8-bit scale (x 0.0625), limited to 255.0, so that nodes the search leaves keep it.
// `logged` false prints nothing (the retry's reference search runs silently).
void prefill_search_output(bool retry, const uint16_t (*current_lut)[3], bool logged = true);

// lut3d17x17x17 from the result table that CMPmode selects (2: second, 0: first): 8-bit
// values to codes, rounded and limited to 0..4095. Returns 0, or kCmpModeError for any
// other CMPmode (after "CMP mode setting error\n"), reading neither table. `logged` false
// prints only that error.
int read_search_result(int cmp_mode, bool logged = true);

// PostProcLut := lut3d17x17x17 with the grey band at its identity codes.
void PostProc_GreyAxis();

// lut3d17x17x17 := rounded PostProcLut, then the deviation from identity of every node
// next to a grey node is attenuated: unchanged below 8 codes, falling linearly from 1 at 8
// codes to th_cutoff at 8/th_cutoff codes and th_cutoff beyond. th_cutoff 0 (or so small
// that 8/th_cutoff leaves the int range) uses the factor th_cutoff for every deviation.
void PostProc_NearGrey(double cutoff);

// The search result read by CMPmode and post-processed (grey axis, near grey) into
// lut3d17x17x17. Returns 0 or kCmpModeError.
int post_process_search_result(bool logged = true);

// A retry run's reference: lut_L0 := lut3d17x17x17, the LUT that the targets call for on the
// native model (the LUT the initial run made from the same measurements). Logs nothing.
void store_retry_reference();

// Stores lut3d17x17x17 as lut_L0 (initial) or lut_L1 (retry) and fills FinalLut: the pass
// result, or in a retry run cur + (lut_L0 - lut_L1) * coef: the current LUT moved by a
// fraction of the difference between the codes the model gives the targets and the codes it
// gives the colours actually shown. A node with a channel above 4095 is scaled down so that
// its largest channel is 4095; values truncated, limited to 0..4095.
void combine_pass_result(bool retry, const uint16_t (*current_lut)[3], double coef);

// Packs FinalLut into the image and writes out_3D (rounded, at most 4095).
void write_outputs(uint16_t (*out_3D)[3], uint8_t* lut_image);

// Ref-Cal: FinalLut := current + diff - 32768 limited to 0..4095, where diff is held in
// out_3D on entry; then the outputs as above.
void run_ref_cal(const uint16_t (*current_lut)[3], uint16_t (*out_3D)[3], uint8_t* lut_image);

// The whole stage after the search of an ordinary run: read, post-process, combine and
// write. Returns 0 or kCmpModeError (outputs untouched).
int finish_pass(bool retry, const uint16_t (*current_lut)[3], uint16_t (*out_3D)[3],
                uint8_t* lut_image);

}  // namespace quadrell
