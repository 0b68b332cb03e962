// The library's one export, behind a barrier that keeps exceptions (out of memory) inside.
#include "kestrane/kestrane.h"
#include "model_table.h"

int KestraneModelCode(const char* model, unsigned int* code) {
  if (code != nullptr) *code = 0;
  if (model == nullptr || code == nullptr) return 0;
  try {
    const auto found = kestrane::model_code_from_file(model);
    if (!found) return 0;
    *code = *found;
    return 1;
  } catch (...) {
    return 0;
  }
}
