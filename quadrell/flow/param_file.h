#pragma once
// The generator's parameter file: white-space separated tokens, each key followed by its
// value. Tokens that start with "//" and tokens that are no key are skipped; a rejected or
// unreadable value leaves its field unchanged; the last accepted value of a key wins.
#include <cstddef>

#include "quadrell/quadrell.h"
#include "text_source.h"

namespace quadrell {

// The record the generator hands to the reader, so that a file that lacks a key still
// gives a defined run: one search pass, no threshold, no weights, XYZ mode, no near-grey
// attenuation and full correction in a retry run.
inline constexpr struct_param kDefaultParams = {
    /*CMPmode=*/0,           /*thDEF=*/0,
    /*coefA=*/1,             /*coefB=*/0,
    /*NRM=*/0,               /*LAB=*/0,
    /*th_cutoff=*/1.0,       /*deltaCoefRetry1=*/1.0,
    /*deltaCoefRetry2=*/1.0, /*deltaCoefRetry3=*/1.0};

// Longest token; a longer word is read as several tokens.
inline constexpr std::size_t kMaxTokenLength = 1023;

// Applies every accepted key/value pair of the source to `param`.
void parse_params(TextSource source, struct_param& param);

}  // namespace quadrell
