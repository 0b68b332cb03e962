#pragma once
// Turning the outcome of a file write into the mode's result code.
#include "zentrup/text_files.h"

namespace zentrup {

// 0 when written, else the code for a file that could not be created or not be written.
inline int write_result(WriteStatus status, int cannot_create, int write_failed) {
  switch (status) {
    case WriteStatus::kOk: return 0;
    case WriteStatus::kCannotCreate: return cannot_create;
    case WriteStatus::kWriteFailed: return write_failed;
  }
  return write_failed;
}

}  // namespace zentrup
