#pragma once
// Listings of "<case> <item> <SHA-256>" lines that tests compare with a recorded fixture to fix
// the outputs of whole runs to the byte, and the account of how two listings differ.
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// `text` with every occurrence of `from` replaced by `to`.
std::string replace_all(std::string text, const std::string& from, const std::string& to);

class DigestListing {
 public:
  // One line for `bytes`, in which `folder` (when not empty) is written as "<folder>" first, and
  // then every text set with `stand_in` as its stand-in, so that the digest does not depend on
  // where and when the run took place.
  void add(const std::string& label, const std::string& item, const std::string& bytes,
           const std::string& folder = "");
  // One line per file of `folder` (not its sub-folders), in name order; with `sub`, of the
  // folder `folder`/`sub`, each named "<sub>/<name>".
  void add_folder(const std::string& label, const std::string& folder, const std::string& sub = "");
  // From now on `from` (when not empty) is written as `to`.
  void stand_in(const std::string& from, const std::string& to);
  std::string text() const;

 private:
  std::vector<std::string> lines_;
  std::vector<std::pair<std::string, std::string>> stand_ins_;
};

// When a calibrate run started and the build that ran it (version, commit) change from run to
// run: taken from its console's line "run started <time> by calibrate <build>" and stood in as
// "<time>" and "<build>". False when the console has no such line.
bool stand_in_calibrate_run_stamp(DigestListing& digests, const std::string& console);

// Empty when both listings agree; otherwise the items missing, changed and new, and the whole
// `actual` listing (to replace the fixture's lines once a change of the outputs is judged meant).
std::string digest_differences(const std::string& actual, const std::string& recorded);

// The lines of a fixture file that are neither empty nor comments ('#') and start with
// `prefix` (with `starting` false: that do not).
std::string fixture_lines(const std::string& path, const std::string& prefix, bool starting = true);

}  // namespace testsupport
