#pragma once
// Ambrex: conversion between a 17-grid LUT (4913 x 3 12-bit codes, blue fastest) and the
// display's 29479-byte 3D-LUT image. Both functions print their progress to standard
// output and return 0; they do not allocate memory for the caller.
#include <cstdint>

#define AMBREX_API __attribute__((visibility("default")))

// Packs `lut` into `image`: codes limited to 0..4095, planes in red-fastest order, check byte.
AMBREX_API int Ambrex(uint16_t lut[4913][3], uint8_t image[29479]);

// Unpacks the planes of `image` into `lut`, values as stored; the check byte is ignored.
AMBREX_API int Calib_ConvBin2Csv(uint8_t image[29479], uint16_t lut[4913][3]);
