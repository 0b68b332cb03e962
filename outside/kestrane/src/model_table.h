#pragma once
// The model table of the stand-in: "Kestrane.ini" in the host program's folder,
//
//   [Families]
//   PV-5501 = 7
//   PJ-WX4000 = 100
//
// one key per model name (compared without regard to case), the value its family number
// 0..65535 in decimal. The model code is the family number in the high 16 bits. Without that
// file the built-in table below answers: the default model names of the serial display
// simulator's model lines, so that a status query against it works with no set-up.
#include <optional>
#include <string>
#include <string_view>

namespace kestrane {

inline constexpr char kTableFile[] = "Kestrane.ini";
inline constexpr char kFamiliesSection[] = "Families";
inline constexpr int kMaxFamily = 0xFFFF;
inline constexpr char kBuiltInTable[] =
    "[Families]\n"
    "PV-5501=7\n"     // standard
    "PJ-WX4000=100\n"  // projector
    "LPNL5500=6\n"    // panel
    "TV55M800=8\n"    // code
    "SI-3200=20\n"    // standard model with IAVD inputs
    "VK-7500=25\n";   // text commands only

// The model code of `model` in the profile text; nothing when the model is not there or its
// value is not a family number.
std::optional<unsigned int> model_code(std::string_view table_text, std::string_view model);

// The same from the table file, or from the built-in table when there is no such file;
// nothing also when the file is there but cannot be read.
std::optional<unsigned int> model_code_from_file(std::string_view model);

}  // namespace kestrane
