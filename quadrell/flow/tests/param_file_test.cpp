/*
 * Tests the parameter reader at two levels: the parser on text in memory, and the exported
 * function on real paths. The parser works word by word: a known key takes the number after it,
 * and anything else is passed over. Because a rejected or absent value leaves its field alone, the
 * tests start from a record of distinctive values and state only which fields should change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "flow_fixture.h"
#include "param_file.h"

namespace {

// Every field differs from the defaults and from the values the cases write.
constexpr struct_param kStart = {2, 7, 5, 6, 1, 1, 0.5, 0.25, 0.125, 0.0625};

// Turning records into text compares all ten fields at once and names them in a failure message.
// The stream prints six significant digits, so test values that differ only beyond that would look
// equal.
std::string describe(const struct_param& p) {
  std::ostringstream s;
  s << "CMPmode " << p.CMPmode << " thDEF " << p.thDEF << " coefA " << p.coefA << " coefB "
    << p.coefB << " NRM " << p.NRM << " LAB " << p.LAB << " th_cutoff " << p.th_cutoff
    << " deltaCoefRetry1 " << p.deltaCoefRetry1 << " deltaCoefRetry2 " << p.deltaCoefRetry2
    << " deltaCoefRetry3 " << p.deltaCoefRetry3;
  return s.str();
}

struct_param parsed(const std::string& text) {
  struct_param p = kStart;
  quadrell::parse_params(quadrell::TextSource(text), p);
  return p;
}

struct Case {
  const char* label;
  std::string text;
  std::function<void(struct_param&)> expect;  // applied to kStart
};

TEST(ParamFile, TokenRules) {
  // When no number can be read, the word stays in the input and is tried as a key. In "NRM 2.5 NRM
  // 0" the integer read stops at the point, 2 is out of range, and the leftover .5 is skipped as
  // an unknown word. After 1023 x's the long word is cut, so LAB begins a new word and is
  // recognised.
  const Case cases[] = {
      {"complete file",
       "CMPmode 0\nthDEF 150\ncoefA 3\ncoefB 4\nNRM 0\nLAB 0\nth_cutoff 0.75\n"
       "deltaCoefRetry1 0.5\ndeltaCoefRetry2 1\ndeltaCoefRetry3 0\n",
       [](struct_param& p) { p = {0, 150, 3, 4, 0, 0, 0.75, 0.5, 1.0, 0.0}; }},
      {"CMPmode 1 rejected", "CMPmode 1", [](struct_param&) {}},
      {"CMPmode 0 accepted", "CMPmode 0", [](struct_param& p) { p.CMPmode = 0; }},
      {"coefA 0 rejected", "coefA 0", [](struct_param&) {}},
      {"coefB 0 accepted", "coefB 0", [](struct_param& p) { p.coefB = 0; }},
      {"NRM -1 rejected", "NRM -1", [](struct_param&) {}},
      {"th_cutoff 1.0 accepted", "th_cutoff 1.0", [](struct_param& p) { p.th_cutoff = 1.0; }},
      {"th_cutoff 0 accepted", "th_cutoff 0", [](struct_param& p) { p.th_cutoff = 0.0; }},
      {"th_cutoff 1.5 rejected", "th_cutoff 1.5", [](struct_param&) {}},
      {"deltaCoefRetry1 nan rejected", "deltaCoefRetry1 nan", [](struct_param&) {}},
      {"only the comment token is skipped", "// LAB 0", [](struct_param& p) { p.LAB = 0; }},
      {"comment glued to a key", "//LAB 0", [](struct_param&) {}},
      {"no number: the word is read as the next key", "thDEF abc CMPmode 0",
       [](struct_param& p) { p.CMPmode = 0; }},
      {"no number: a key as value is still a key", "thDEF LAB 0", [](struct_param& p) { p.LAB = 0; }},
      {"int from 2.5 is 2: NRM rejects it, .5 is skipped", "NRM 2.5 NRM 0",
       [](struct_param& p) { p.NRM = 0; }},
      {"int from 2.5 is 2: thDEF stores it", "thDEF 2.5", [](struct_param& p) { p.thDEF = 2; }},
      {"last accepted value wins", "thDEF 10 thDEF 20 thDEF -1",
       [](struct_param& p) { p.thDEF = 20; }},
      {"keys are case-sensitive", "cmpmode 0 Lab 0", [](struct_param&) {}},
      {"key without value at the end", "LAB", [](struct_param&) {}},
      {"int beyond 32 bits rejected", "thDEF 3000000000 coefB 99999999999999999999999",
       [](struct_param&) {}},
      {"tabs and CR LF are white space", "LAB\t0\r\nNRM\t0\r\n",
       [](struct_param& p) { p.LAB = 0; p.NRM = 0; }},
      {"a word over 1023 bytes is split", std::string(1023, 'x') + "LAB 0",
       [](struct_param& p) { p.LAB = 0; }},
      {"empty text", "", [](struct_param&) {}},
  };
  for (const Case& c : cases) {
    // An empty expect function means the text must change nothing.
    struct_param want = kStart;
    c.expect(want);
    EXPECT_EQ(describe(parsed(c.text)), describe(want)) << c.label;
  }
}

TEST(ParamFile, ExportReadsFileAndIgnoresMissingOrNullPath) {
  flowtest::TempDir dir;
  const std::string path = dir.write("para.txt", "// tuned\nCMPmode 0\nth_cutoff 0.2\n");
  struct_param p = kStart;
  read_para_file({0.0, 1}, path.c_str(), &p);
  EXPECT_EQ(p.CMPmode, 0);
  EXPECT_EQ(p.th_cutoff, 0.2);
  EXPECT_EQ(p.LAB, kStart.LAB);

  // A missing file, a null path and a directory all give no file to read. One record can serve the
  // three calls, since none of them may change it.
  struct_param untouched = kStart;
  read_para_file({0.0, 1}, (dir.path() + "/missing.txt").c_str(), &untouched);
  read_para_file({0.0, 1}, nullptr, &untouched);
  read_para_file({0.0, 1}, dir.path().c_str(), &untouched);  // a directory
  EXPECT_EQ(describe(untouched), describe(kStart));
  read_para_file({0.0, 1}, path.c_str(), nullptr);  // no record: nothing to do, no crash
}

}  // namespace
