#pragma once
// The model-family library: an outside library that maps a display's model name to its family
// number, loaded when the first status query needs it. Our stand-in is outside/kestrane.
#include <functional>
#include <string>
#include <string_view>

namespace pavicom {

// The library's file, looked for in the folder of this library.
inline constexpr char kModelFamilyLibrary[] = "libkestrane.so";
// Its function for ordinal 1: fills *code with the 32-bit model code of a model name (the
// family number in the high 16 bits); returns 1 when the name is known, 0 when not.
inline constexpr char kModelCodeSymbol[] = "KestraneModelCode";
using ModelCodeFunction = int (*)(const char* model, unsigned int* code);

struct ModelFamily {
  // The library and its function are there and were called. Their return value is not looked
  // at: a model missing from the table has the code the library left, 0 (family 0).
  bool found = false;
  int family = 0;     // the high 16 bits of the model code
  std::string error;  // why there is none: no library, no function
};

// Looks a model name up.
using ModelFamilyLookup = std::function<ModelFamily(std::string_view model)>;

// The real lookup: the library beside this one, loaded on first use and kept for the life of
// the process, given at most the first 99 characters of the name. A library or function that
// is missing is looked for again at the next call.
ModelFamilyLookup library_model_family();

// The family of a model code: its high 16 bits.
constexpr int FamilyOfModelCode(unsigned int code) { return static_cast<int>(code >> 16); }

}  // namespace pavicom
