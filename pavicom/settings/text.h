#pragma once
// Small text helpers that every layer of the library uses: printf into a string (log lines and
// command texts), and comparisons that ignore ASCII case (keywords, reply words).
#include <string>
#include <string_view>

namespace pavicom {

// printf's output as a string, however long.
std::string printf_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ASCII upper case of `text`.
std::string upper(std::string_view text);

bool equals_ignoring_case(std::string_view a, std::string_view b);
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix);

// Whether `text` holds a control character (below 0x20, or DEL) other than TAB: such a text
// would end a command line or a log line early and start one of its own.
bool has_line_control(std::string_view text);
// `text` with each such character written as "\xNN", so that it stays on its one line.
std::string escape_line_controls(std::string_view text);

}  // namespace pavicom
