#pragma once
// After the device model: the start LUT and the pre-fill of the search results, the reading
// of the result into 12-bit codes, the post-processing next to the grey axis, the
// combination of a retry run with the previous LUT, and the two output forms. Also the
// Ref-Cal computation, which only adds a stored difference table to a LUT.
#include <cstdint>

#include "log.h"
#include "tables.h"

namespace quadrell {

// Identity code of grid level i: 256*i, level 16 written as 4095.
int identity_code(int level);

// True for the 113 nodes with max(r, g, b) - min(r, g, b) <= 1.
bool in_grey_band(int node);

// buf_LUT3D17Ini: the identity codes (initial run) or the current LUT (retry run), logged.
void fill_start_lut(const Log& log, bool retry, ConstCodeRows current_lut, Rows start_lut);

// Both result tables: every 33^3 node takes the start code of 17^3 node (i/2, j/2, k/2) on
// the 8-bit scale (x 0.0625), limited to 255.0, so that nodes the search leaves keep it.
void prefill_search_output(ConstRows start_lut, SearchOutput& out);

// lut3d17x17x17 from the result table that CMPmode selects (2: second, 0: first): 8-bit
// values to codes, rounded and limited to 0..4095. Returns 0, or kCmpModeError for any
// other CMPmode (after "CMP mode setting error\n"), reading neither table.
int read_search_result(const Log& log, int cmp_mode, const SearchOutput& result, CodeRows lut);

// post := lut with the grey band at its identity codes.
void PostProc_GreyAxis(ConstCodeRows lut, Rows post);

// lut := rounded post, then the deviation from identity of every node next to a grey node
// is attenuated: unchanged below 8 codes, falling linearly from 1 at 8 codes to th_cutoff
// at 8/th_cutoff codes and th_cutoff beyond. th_cutoff 0 (or so small that 8/th_cutoff
// leaves the int range) uses the factor th_cutoff for every deviation.
void PostProc_NearGrey(ConstRows post, double cutoff, CodeRows lut);

// The search result read by CMPmode and post-processed (grey axis, near grey) into `lut`;
// `post` is the post-processing table. Returns 0 or kCmpModeError.
int post_process_search_result(const Log& log, int cmp_mode, double cutoff,
                               const SearchOutput& result, Rows post, CodeRows lut);

// FinalLut of the pass: in an initial run the pass result (lut_L0); in a retry run
// cur + (reference - pass) * coef, where `reference` is the LUT the targets call for on the
// native model and `pass` (lut_L1) the one the colours actually shown call for. A node with
// a channel above 4095 is scaled down so that its largest channel is 4095; values
// truncated, limited to 0..4095.
void combine_pass_result(const Log& log, bool retry, ConstCodeRows current_lut,
                         ConstCodeRows reference, ConstCodeRows pass, double coef,
                         Rows final_lut);

// Packs FinalLut into the image and writes out_3D (rounded, at most 4095).
void write_outputs(const Log& log, ConstRows final_lut, CodeRows out_3D, uint8_t* lut_image);

// Ref-Cal: FinalLut := current + diff - 32768 limited to 0..4095, where diff is held in
// out_3D on entry; then the outputs as above.
void run_ref_cal(const Log& log, ConstCodeRows current_lut, CodeRows out_3D, uint8_t* lut_image,
                 Rows final_lut);

}  // namespace quadrell
