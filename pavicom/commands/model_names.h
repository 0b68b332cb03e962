#pragma once
// The display's model name: the four queries that give it, and the rules that turn the maker's
// model code (the answer of "MNRD1   ") into a model name.
#include <string>
#include <string_view>

#include "commands/session.h"
#include "settings/settings_file.h"

namespace pavicom {

inline constexpr char kModelNameQuery[] = "MNRD0001";
inline constexpr char kModelCodeQuery[] = "MNRD1   ";
// A model name is read into this many bytes (terminator included).
inline constexpr size_t kModelCapacity = 100;

// The rules, comparing case-sensitively, first match wins (P PanelLine, F PanelCatalogueName,
// T TvLine, M1/M2 TvSeries1/2, O1/O2 TvSeries1Line/TvSeries2Line):
//   1. a text that begins with P and has at most one character more than P becomes F;
//   2. a text whose characters from position 3 on begin with P becomes P, its first two
//      characters and "1";
//   3. a text that begins with T: when its characters from position 4 on begin with M1 it
//      becomes O1, its characters 2 and 3 and "1"; else when they begin with M2, O2, its
//      characters 2 and 3 and "1".
// A rule whose names are not all configured does nothing; otherwise the text stays.
std::string ApplyModelNameRules(std::string_view text, const ModelNameSettings& names);

// The queries that give a model name.
enum class ModelQuery {
  kInf1,          // "INF1????"
  kNameQuery,     // "MNRD0001"
  kCodeQuery,     // "MNRD1   ", through the rules
  kProductModel,  // the text command "product model"
};

// Reads the model name by `query` into `text`, stores it under "model" and logs
// "Get Model name: %s". 1 / 0.
int ReadModel(Session& session, ModelQuery query, std::string& text);

}  // namespace pavicom
