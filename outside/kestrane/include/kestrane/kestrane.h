#pragma once
/* Kestrane: the model-family library the display-control library loads when a status query
 * first needs it. It maps a display's model name to its 32-bit model code, whose high 16 bits
 * are the display's family number. This stand-in reads the codes from "Kestrane.ini" in the
 * host program's folder, or without that file from a built-in table of the serial display
 * simulator's model names (README.md). Plain C. */

#ifdef __cplusplus
#define KESTRANE_API extern "C" __attribute__((visibility("default")))
#else
#define KESTRANE_API __attribute__((visibility("default")))
#endif

/* The library's function 1. Writes the model code of `model` (a terminated text) to *code and
 * returns 1; returns 0, with *code 0, when the model is not in the table (or the table cannot
 * be read, or an argument is null). */
KESTRANE_API int KestraneModelCode(const char* model, unsigned int* code);
