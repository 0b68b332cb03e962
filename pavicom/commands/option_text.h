#pragma once
// The option text of a set command: tokens, keyword lists and numbers.
#include <optional>
#include <string>
#include <string_view>

namespace pavicom {

// A list of option keywords: the position of a word is its value.
struct Keywords {
  const std::string_view* words = nullptr;
  int count = 0;

  constexpr Keywords() = default;
  template <size_t N>
  constexpr Keywords(const std::string_view (&list)[N]) : words(list), count(static_cast<int>(N)) {}
};

inline constexpr std::string_view kOnOffWords[] = {"off", "on"};
inline constexpr std::string_view kScreenModeWords[] = {"off", "pip", "pbp", "pbp2"};
inline constexpr std::string_view kPipSizeWords[] = {"small", "medium", "large"};
inline constexpr std::string_view kSoundWordsA[] = {"", "pc", "av"};
inline constexpr std::string_view kSoundWordsB[] = {"", "main", "sub"};
inline constexpr std::string_view kMainPositionWords[] = {"left", "right"};
inline constexpr std::string_view kPbp2PositionWords[] = {"top", "center", "bottom"};
inline constexpr std::string_view kSubAutoOffWords[] = {"manual", "auto"};
inline constexpr std::string_view kBrightModeWords[] = {"normal", "office", "vivid", "srgb"};
inline constexpr std::string_view kEnlargeWords[] = {"off", "x2", "x3", "x4", "x5"};

// Tokens longer than this are not taken.
inline constexpr size_t kMaxToken = 258;

// The next token of `text`: a TAB delimits, and so does `delimiter` (a space when it is 0);
// with spaceDelimits a space delimits too. Delimiters before the token are skipped. Returns the
// text after the token's delimiter and any spaces and TABs behind it (empty at the end). A
// token longer than kMaxToken characters is not taken: `token` stays empty and the rest starts
// kMaxToken + 1 characters into it.
std::string_view NextToken(std::string_view text, std::string& token, char delimiter,
                           bool spaceDelimits);

// The value of the first token (delimited by "," and spaces): its position in `keywords`
// (ignoring case), else its leading decimal number when it begins with a digit; -1 when
// neither, or when the value is `count` or more. So negative numbers and words not in the list
// are refused, and "12abc" reads as 12.
int ParseOption(std::string_view text, Keywords keywords, int count);

// Two numbers separated by a comma ("50,100"), each below `count`.
struct OptionPair {
  int x = 0;
  int y = 0;
};
std::optional<OptionPair> ParsePair(std::string_view text, int count);

}  // namespace pavicom
