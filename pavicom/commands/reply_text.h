#pragma once
// What the commands do to a reply before they store it.
#include <string>
#include <string_view>

namespace pavicom {

// `text` up to its first control character (below 0x20).
std::string CutAtControl(std::string_view text);
// Removes trailing spaces.
void TrimTrailingSpaces(std::string& text);
// A display addressed by ID appends a space and its three-digit ID to its values: when the
// text is longer than 3 characters, ends in three digits and has a space before them, cuts it
// at that space and removes the spaces before the cut; true when a suffix was removed.
bool StripIdSuffix(std::string& text);
// The leading decimal number ("-12abc" is -12, "abc" 0), limited to the range of int.
int LeadingNumber(std::string_view text);
// True when the text begins with a digit or "-", as a numeric reply must.
bool BeginsLikeNumber(std::string_view text);

}  // namespace pavicom
