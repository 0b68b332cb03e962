/*
 * Turns a mode, its arguments and its result into a list of expected files and a list of expected
 * copies, then tests both against the working folder. promises_of fills the lists, and
 * broken_promise walks them and stops at the first failure. Tables are tested twice, for their
 * exact line count and with the driver's reader, because that reader does not look at lines after
 * those it was asked for.
 */
#include "promised_files.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "lutcore/grid17.h"
#include "lutcore/lut_image.h"
#include "platform/format.h"
#include "testsupport/temp_dir.h"
#include "work_folder.h"
#include "zentrup/text_files.h"

namespace zentrup_fuzz {
namespace {

using platform::format;
using zentrup::ReadStatus;

// Selects the test in check: the two table kinds differ in the reader used, judge results have
// their own line parser, and binary files are tested by size alone.
enum class Kind { kRealTable, kIntTable, kJudgeResult, kBinary };

struct Promise {
  std::string name;
  Kind kind;
  size_t size;  // text files: the number of lines; binary files: of bytes
};

// Text written by the driver: exactly `lines` lines, each ending in a line feed.
bool whole_lines(const std::string& text, size_t lines) {
  // The empty test comes first because back() needs a character. The last character matters as
  // well as the count: for two lines, "a\nb\nc" has two line feeds but ends in an unfinished third
  // line.
  return !text.empty() && text.back() == '\n' &&
         static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) == lines;
}

// "n,dE" lines with n = 1, 2, ... and a finite dE.
bool judge_lines(const std::string& text) {
  // Needs text that ends in a line feed, which check establishes with whole_lines first. Otherwise
  // find could return npos, and end + 1 would wrap round to 0.
  size_t at = 0;
  for (int n = 1; at < text.size(); ++n) {
    const size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    const size_t comma = line.find(',');
    if (comma == std::string::npos || line.substr(0, comma) != std::to_string(n)) return false;
    char* rest = nullptr;
    const double delta_e = std::strtod(line.c_str() + comma + 1, &rest);
    // The three tests refuse a missing number, text after the number, and the "nan" and "inf" that
    // strtod accepts. As third line, "3,0.52" passes while "3,0.52x" and "3,nan" fail.
    if (rest == line.c_str() + comma + 1 || *rest != '\0' || !std::isfinite(delta_e)) return false;
    at = end + 1;
  }
  return true;
}

// True when the driver's reader of `lines` rows of three `T` takes the file.
template <typename T>
bool table_reads_back(const std::string& path, size_t lines,
                      ReadStatus (*read)(const std::string&, int, T (*)[3])) {
  // One flat block viewed as rows of three, the shape the readers fill. T follows from the reader
  // passed in: double for read_real_table, uint16_t for read_int_table.
  std::vector<T> rows(3 * lines);
  const auto table = reinterpret_cast<T(*)[3]>(rows.data());
  return read(path, static_cast<int>(lines), table) == ReadStatus::kOk;
}

// Returns an empty text when the promise holds, else the problem without the file name, which
// broken_promise puts in front.
std::string check(const std::string& path, const Promise& p) {
  if (!testsupport::file_exists(path)) return "missing";
  const std::string text = testsupport::read_file(path);
  switch (p.kind) {
    case Kind::kRealTable:
      if (!whole_lines(text, p.size)) return "not whole";
      return table_reads_back(path, p.size, zentrup::read_real_table) ? "" : "does not read back";
    case Kind::kIntTable:
      if (!whole_lines(text, p.size)) return "not whole";
      return table_reads_back(path, p.size, zentrup::read_int_table) ? "" : "does not read back";
    case Kind::kJudgeResult:
      return whole_lines(text, p.size) && judge_lines(text) ? "" : "not whole lines of n,dE";
    case Kind::kBinary: {
      // The size only: a pass writes every image buffer, also those of LUTs its colour space
      // does not build (zero-filled, with no valid check byte).
      std::vector<uint8_t> bytes(p.size);
      // read_binary refuses a file that is shorter or longer than the buffer, so its status is the
      // whole size test.
      return zentrup::read_binary(path, bytes.data(), bytes.size()) == ReadStatus::kOk
                 ? ""
                 : "not " + std::to_string(p.size) + " bytes";
    }
  }
  return "";
}

Promise image(const std::string& name) { return {name, Kind::kBinary, lutcore::kImageBytes}; }

std::vector<Promise> option_images() {
  std::vector<Promise> images;
  for (int j = 0; j < 16; ++j) images.push_back(image(format("Option3DLUT%02d.bin", j)));
  return images;
}

// The files `mode` promises for `result`, and the copies as (copy, source) pairs.
void promises_of(int mode, const zentrup::ModeArgs& args, int result, std::vector<Promise>* files,
                 std::vector<std::pair<std::string, std::string>>* copies) {
  // Parsed with the driver's own parse_int, so the numbers in the file names agree with those the
  // mode used. In mode 2 these are the option switch and the count; in mode 3 the first is the
  // count and the second is unused.
  const int first = zentrup::parse_int(args.third.c_str());
  const int second = zentrup::parse_int(args.fourth.c_str());
  switch (mode) {
    case 1:
      if (result != 0) return;
      *files = {{"Target3D.txt", Kind::kRealTable, lutcore::kNodes},
                {"TargetEva.txt", Kind::kRealTable, lutcore::kEvalColours}};
      return;
    case 2:
      // Past this line second + 1 cannot overflow, since mode 2 refuses a count of INT_MAX with an
      // error code.
      if (result != 0) return;
      for (int k = 1; k <= 4; ++k) {
        files->push_back(image(format("3DLUT%02d.bin", k)));
        files->push_back({format("3DLUT%02d.csv", k), Kind::kIntTable, lutcore::kNodes});
        copies->push_back(
            {format("3DLUT%02d_count%d.csv", k, second + 1), format("3DLUT%02d.csv", k)});
      }
      if (first > 0) {
        for (const Promise& p : option_images()) files->push_back(p);
      }
      // The first pass keeps its measurement under the "_initial" name, later ones under count +
      // 1: count 1 gives "MeasureAdjustColor_Count2.csv".
      copies->push_back({second == 0 ? "MeasureAdjustColor_initial.csv"
                                      : format("MeasureAdjustColor_Count%d.csv", second + 1),
                         "MeasureAdjustColor.csv"});
      return;
    case 3:
      // Mode 3 writes its files before it returns the verdict, so a failed judgement owes them
      // just as a passed one does.
      if (result != 0 && result != -1) return;  // -1: judged, a colour outside its tolerance
      files->push_back(
          {format("JudgeResult_count%d.csv", first), Kind::kJudgeResult, lutcore::kEvalColours});
      copies->push_back(
          {format("MeasureJudgeColor_count%d.csv", first), "MeasureJudgeColor.csv"});
      return;
    case 5:
      if (result != 0) return;
      *files = {image("Cube3DLUT.bin"),
                {"Cube1DLUT.bin", Kind::kBinary, lutcore::k1DImageBytes},
                {"1DLUT.csv", Kind::kIntTable, lutcore::kLut1DEntries}};
      return;
    case 6:
      if (result != 0) return;
      *files = {image("3DLUT01.bin"), image("3DLUT04.bin")};
      for (const Promise& p : option_images()) files->push_back(p);
      return;
    // Mode 4 only inspects cube files and writes none, so it has nothing to check whatever it
    // returns.
    default:
      return;
  }
}

}  // namespace

std::string broken_promise(int mode, const zentrup::ModeArgs& args, int result) {
  std::vector<Promise> files;
  std::vector<std::pair<std::string, std::string>> copies;
  promises_of(mode, args, result, &files, &copies);
  // args.folder must name the working folder here. Mode 4 takes a cube path in that field, so its
  // caller has to put the folder back before this call.
  const zentrup::WorkFolder folder(args.folder);
  for (const Promise& p : files) {
    const std::string problem = check(folder.file(p.name), p);
    if (!problem.empty()) return p.name + ": " + problem;
  }
  // Copies are compared byte for byte, after the files above, so a damaged 3DLUT CSV is reported
  // under its own name first.
  for (const auto& [copy, source] : copies) {
    if (!testsupport::file_exists(folder.file(copy)) ||
        testsupport::read_file(folder.file(copy)) != testsupport::read_file(folder.file(source))) {
      return copy + ": not a copy of " + source;
    }
  }
  return "";
}

}  // namespace zentrup_fuzz
