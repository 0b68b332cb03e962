#pragma once
// Small text helpers that every layer of the library uses: comparisons that ignore ASCII case
// (keywords, reply words) and line controls kept out of command and log lines.
#include <string>
#include <string_view>

namespace pavicom {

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
