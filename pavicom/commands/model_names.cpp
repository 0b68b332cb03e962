/*
 * Reads a model name by one of four queries, and rewrites a model code by configured name parts.
 * The rewriting works on text alone and needs no session, and a text that no rule matches comes
 * back unchanged.
 */
#include "commands/model_names.h"

#include "commands/ascii_queries.h"
#include "commands/value_families.h"
#include "platform/format.h"

namespace pavicom {
namespace {

constexpr char kModelKey[] = "model";

bool has_at(std::string_view text, size_t position, std::string_view part) {
  // The size test keeps substr from throwing on a short text. An unconfigured part is refused
  // because an empty one would match everywhere.
  return !part.empty() && text.size() >= position && text.substr(position, part.size()) == part;
}

// Rule 3: a series marker at position 4 of a television code.
bool series_rule(std::string_view text, const std::string& series, const std::string& line,
                 std::string& renamed) {
  if (line.empty() || !has_at(text, 4, series)) return false;
  // With series "QZ" and line "L", "XY42QZ7" becomes "L421". The match at position 4 guarantees
  // that characters 2 and 3 exist.
  renamed = line + std::string(text.substr(2, 2)) + "1";
  return true;
}

}  // namespace

std::string ApplyModelNameRules(std::string_view text, const ModelNameSettings& names) {
  const std::string& panel = names.panel_line;
  // With panel "ABC" this takes "ABC" and "ABCD" but not "ABCDE".
  if (!names.panel_catalogue_name.empty() && has_at(text, 0, panel) &&
      text.size() <= panel.size() + 1) {
    return names.panel_catalogue_name;
  }
  // With panel "ABC", "42-ABC" becomes "ABC421".
  if (has_at(text, 3, panel)) return panel + std::string(text.substr(0, 2)) + "1";
  std::string renamed;
  if (has_at(text, 0, names.tv_line) &&
      (series_rule(text, names.tv_series1, names.tv_series1_line, renamed) ||
       series_rule(text, names.tv_series2, names.tv_series2_line, renamed))) {
    return renamed;
  }
  return std::string(text);
}

int ReadModel(Session& session, ModelQuery query, std::string& text) {
  int read = 0;
  switch (query) {
    case ModelQuery::kInf1:
      read = ReadText(session, "INF1", kModelKey, text, kModelCapacity);
      break;
    case ModelQuery::kNameQuery:
      read = ReadText(session, kModelNameQuery, kModelKey, text, kModelCapacity);
      break;
    case ModelQuery::kCodeQuery:
      read = ReadText(session, kModelCodeQuery, kModelKey, text, kModelCapacity);
      break;
    case ModelQuery::kProductModel:
      read = ReadAscii(session, AsciiQuery::kProductModel, text);
      break;
  }
  if (read) session.Log(kLogTrace, platform::format("Get Model name: %s", text.c_str()));
  return read;
}

}  // namespace pavicom
