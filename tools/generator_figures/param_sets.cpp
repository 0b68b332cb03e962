/*
 * Loads each file both as raw text and through the generator's own reader, and groups files by the
 * parsed values. The first file of a group supplies the text, later ones only add their names.
 */
#include "param_sets.h"

#include <algorithm>

#include "data_folder_tables.h"

namespace figures {
namespace {

// A field missing from this comparison would let sets that differ in it be merged.
bool same_values(const struct_param& a, const struct_param& b) {
  return a.CMPmode == b.CMPmode && a.thDEF == b.thDEF && a.coefA == b.coefA && a.coefB == b.coefB &&
         a.NRM == b.NRM && a.LAB == b.LAB && a.th_cutoff == b.th_cutoff &&
         a.deltaCoefRetry1 == b.deltaCoefRetry1 && a.deltaCoefRetry2 == b.deltaCoefRetry2 &&
         a.deltaCoefRetry3 == b.deltaCoefRetry3;
}

}  // namespace

std::vector<ParamSet> param_sets(const std::vector<std::string>& paths) {
  std::vector<ParamSet> sets;
  for (const std::string& path : paths) {
    const std::string text = generator_e2e::read_text(path);
    // Without a slash, npos + 1 wraps to 0 and the whole path is kept.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    struct_param values{};
    read_para_file(struct_ID_grp{0.0, 1}, path.c_str(), &values);
    auto same = std::find_if(sets.begin(), sets.end(),
                             [&](const ParamSet& s) { return same_values(s.values, values); });
    if (same != sets.end()) {
      same->files += ", " + name;
    } else {
      // The size is taken before the push, so the first set becomes P1.
      sets.push_back({"P" + std::to_string(sets.size() + 1), name, text, values});
    }
  }
  return sets;
}

}  // namespace figures
