#pragma once
// printf-style formatting into a std::string, of any length.
#include <cstdarg>
#include <string>

namespace platform {

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
// The same with the arguments as a va_list (which it leaves to the caller to end).
std::string format_list(const char* pattern, va_list args) __attribute__((format(printf, 1, 0)));

}  // namespace platform
