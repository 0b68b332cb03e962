#pragma once
// What the vpanel commands share: exit codes and how failures are told.
#include <string>

namespace vpanel {

enum ExitCode { kExitOk = 0, kExitUsage = 2, kExitBadInput = 3, kExitCannotWrite = 4 };

// Writes "vpanel: <message>" to standard error and returns `code`.
int fail(int code, const std::string& message);

bool is_directory(const std::string& path);

}  // namespace vpanel
