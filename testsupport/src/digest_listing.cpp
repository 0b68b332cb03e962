#include "testsupport/digest_listing.h"

#include <sys/stat.h>

#include <map>
#include <sstream>

#include "testsupport/sha256.h"
#include "testsupport/temp_dir.h"

namespace testsupport {
namespace {

// "<case> <item>" -> digest.
std::map<std::string, std::string> items_of(const std::string& listing) {
  std::map<std::string, std::string> items;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    // The digest holds no space, so cutting at the last one keeps items with spaces whole: "run a
    // b.txt 12ab" gives the key "run a b.txt" and the digest "12ab".
    const size_t cut = line.rfind(' ');
    // A line without a space becomes a key with an empty digest; a repeated key keeps its last
    // digest.
    items[line.substr(0, cut)] = cut == std::string::npos ? "" : line.substr(cut + 1);
  }
  return items;
}

bool is_regular_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a `to` that contains `from` is not replaced
  // again: "a" to "aa" turns "aba" into "aabaa". `from` must not be empty, since it would match at
  // every position and the loop would not end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

void DigestListing::add(const std::string& label, const std::string& item, const std::string& bytes,
                        const std::string& folder) {
  std::string text = folder.empty() ? bytes : replace_all(bytes, folder, "<folder>");
  for (const auto& [from, to] : stand_ins_) text = replace_all(text, from, to);
  lines_.push_back(label + " " + item + " " + sha256_hex(text));
}

void DigestListing::stand_in(const std::string& from, const std::string& to) {
  if (!from.empty()) stand_ins_.emplace_back(from, to);
}

void DigestListing::add_folder(const std::string& label, const std::string& folder, const std::string& sub) {
  const std::string listed = sub.empty() ? folder : folder + "/" + sub;
  for (const std::string& name : list_dir(listed)) {
    const std::string path = listed + "/" + name;
    // The top folder is passed even for files of `sub`, so a path inside a file's contents reads
    // "<folder>/sub/..." in the hashed text.
    if (is_regular_file(path)) add(label, sub.empty() ? name : sub + "/" + name, read_file(path), folder);
  }
}

std::string DigestListing::text() const {
  std::string all;
  for (const std::string& line : lines_) all += line + "\n";
  return all;
}

bool stand_in_calibrate_run_stamp(DigestListing& digests, const std::string& console) {
  const std::string started = "\nrun started ", by = " by calibrate ";
  const size_t from = console.find(started);
  // A failed search hands npos on through the next steps, so the single test below covers all
  // three.
  const size_t middle = from == std::string::npos ? from : console.find(by, from);
  const size_t end = middle == std::string::npos ? middle : console.find('\n', middle + 1);
  if (end == std::string::npos) return false;
  // In "\nrun started 10:00 by calibrate 1.2\n", `from` is 0, `middle` 18 and `end` 35, which
  // gives "10:00" and "1.2".
  digests.stand_in(console.substr(from + started.size(), middle - from - started.size()), "<time>");
  digests.stand_in(console.substr(middle + by.size(), end - middle - by.size()), "<build>");
  return true;
}

std::string digest_differences(const std::string& actual, const std::string& recorded) {
  if (actual == recorded) return {};
  const std::map<std::string, std::string> want = items_of(recorded), got = items_of(actual);
  std::string report;
  for (const auto& [item, digest] : want) {
    const auto it = got.find(item);
    if (it == got.end()) report += "missing: " + item + "\n";
    else if (it->second != digest) report += "changed: " + item + "\n";
  }
  for (const auto& [item, digest] : got) {
    if (want.count(item) == 0) report += "new:     " + item + "\n";
  }
  // The texts differ but the maps agree, as when two lines have changed places.
  if (report.empty()) report = "same digests in another order\n";
  return report + "digests of this build:\n" + actual;
}

std::string fixture_lines(const std::string& path, const std::string& prefix, bool starting) {
  std::string lines;
  std::istringstream fixture(read_file(path));
  for (std::string line; std::getline(fixture, line);) {
    if (line.empty() || line[0] == '#') continue;
    // Comparing the match with `starting` inverts the filter when it is false.
    if ((line.compare(0, prefix.size(), prefix) == 0) == starting) lines += line + "\n";
  }
  return lines;
}

}  // namespace testsupport
