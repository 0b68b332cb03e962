// The tool's modes as a run makes them, against a scripted library for the text commands and
// the simulated display (without a terminal, every pause on a manual clock) for the binary
// protocol.
#include "modes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "binary_fixture.h"
#include "data_files.h"
#include "fake_library.h"
#include "identification.h"
#include "sim/serial/lut_memory.h"
#include "testsupport/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using drisklet_test::BinaryFixture;
using drisklet_test::FakeLibrary;
using Calls = std::vector<std::string>;

// Joins the scripted text library to the simulated display, so that one run can go from text
// commands to binary frames. Library, display, log and clock live for the whole test, so calls,
// frames and log lines pile up from run to run.
class ModesTest : public BinaryFixture {
 protected:
  ModesTest() {
    // The display takes "FIRM0000" as the library would send it.
    library_.set_result = [this](const std::string& text) {
      if (text != "FIRM0000") return firm_result_;
      // Only an accepted FIRM0000 reaches the simulator; with firm_result_ at 9 the display stays
      // in text mode.
      if (firm_result_ == 0) simulator_.receive("FIRM0000\r\n");
      return firm_result_;
    };
  }

  // Runs the tool; what it printed.
  std::string run(const std::vector<std::string>& args) {
    std::ostringstream out;
    drisklet::Tool tool{library_, devices(), log_, out};
    drisklet::run_tool(args, tool);
    return out.str();
  }
  // Searches all that was logged since the test began, not just the last run. An empty text is
  // found at position 0, so a case with nothing to look for passes.
  bool logged(const std::string& text) const { return log_text().find(text) != std::string::npos; }

  FakeLibrary library_;
  int firm_result_ = 0;
};

TEST_F(ModesTest, CheckPrintsTheFirstPortWhoseDisplayAnswers) {
  struct Case {
    const char* what;
    std::vector<int> ports;
    std::map<std::string, std::string> replies;
    std::string printed;
    Calls calls;
  };
  // By the layout in text_link.h, 06030200 is display ID 0, 2 retries, a 3 second time-out and
  // baud code 6. A port absent from replies makes the fake return 8, which moves the search on.
  // The list is released even when it is empty, and a pointer other than the one handed out would
  // show as "Release foreign".
  const std::vector<Case> cases = {
      {"the second of three answers; the third is never opened",
       {1, 2, 3},
       {{"COM2", "PV-5501"}, {"COM3", "x"}},
       "2\n",
       {"List", "Open COM1 06030200", "Get COM1 Command:INF1???? 100", "Close COM1",
        "Open COM2 06030200", "Get COM2 Command:INF1???? 100", "Close COM2", "Release"}},
      {"a port without a handle is passed over",
       {4, 5},
       {{"COM5", "PV"}},
       "5\n",
       {"List", "Open COM4 06030200", "Open COM5 06030200", "Get COM5 Command:INF1???? 100",
        "Close COM5", "Release"}},
      {"none answers",
       {1},
       {},
       "-2\n",
       {"List", "Open COM1 06030200", "Get COM1 Command:INF1???? 100", "Close COM1", "Release"}},
      {"no port", {}, {}, "-1\n", {"List", "Release"}},
  };
  for (const Case& c : cases) {
    library_.calls.clear();
    library_.ports = c.ports;
    library_.replies = c.replies;
    EXPECT_EQ(run({"Check"}), c.printed) << c.what;
    EXPECT_EQ(library_.calls, c.calls) << c.what;
  }
}

TEST_F(ModesTest, TextModesPrintTheLibrarysResultAndReply) {
  library_.replies = {{"COM5", "PV-5501"}};
  library_.set_result = [](const std::string& text) { return text == "POWR   0" ? 0 : 9; };
  struct Case {
    std::vector<std::string> args;
    std::string printed;
    Calls calls;
  };
  // The word 06000000 has retries and time-out at 0. "5x" opens COM5 because the port is read as a
  // leading integer. A reply is printed only after result 0, so the 8 from COM1 stands alone. Mode
  // names are case-sensitive: "check" gets 50, like an empty command line.
  const std::vector<Case> cases = {
      {{"Set", "5", "POWR   0"},
       "0\n",
       {"OpenEx COM5 06000000", "Set COM5 command POWR   0", "Close COM5"}},
      {{"Set", "5x", "POWR   1"},
       "9\n",
       {"OpenEx COM5 06000000", "Set COM5 command POWR   1", "Close COM5"}},
      {{"Get", "5", "INF1????"},
       "0\nPV-5501\n",
       {"OpenEx COM5 06000000", "Get COM5 Command:INF1???? 260", "Close COM5"}},
      {{"GetMultiLine", "5", "DIAG????"},
       "0\nPV-5501\n",
       {"OpenEx COM5 06000000", "Get COM5 mlcommand:DIAG???? 12000", "Close COM5"}},
      {{"Get", "1", "INF1????"},
       "8\n",
       {"OpenEx COM1 06000000", "Get COM1 Command:INF1???? 260", "Close COM1"}},
      {{"Set", "4", "POWR   0"}, "-1\n", {"OpenEx COM4 06000000"}},  // no handle
      // Missing arguments: no port is no port; a missing text is an empty one.
      {{"Set"}, "-1\n", {}},
      {{"Get", "5"},
       "0\nPV-5501\n",
       {"OpenEx COM5 06000000", "Get COM5 Command: 260", "Close COM5"}},
      {{"check"}, "50\n", {}},
      {{}, "50\n", {}},
  };
  for (const Case& c : cases) {
    library_.calls.clear();
    EXPECT_EQ(run(c.args), c.printed) << c.args.size();
    EXPECT_EQ(library_.calls, c.calls) << c.printed;
  }
}

TEST_F(ModesTest, ACommandFileIsSentLineByLineUntilALineIsRefused) {
  // As the library answers: an empty command is a bad option.
  library_.set_result = [](const std::string& text) {
    return text == "BAD" ? 9 : text.empty() ? 6 : 0;
  };
  const std::string long_line(300, 'A');
  struct Case {
    std::string content;
    std::string printed;
    Calls sets;
  };
  // The printed number is the result of the last line sent, and a nonzero one ends the file: after
  // BAD gives 9, the POWR line is not sent. With no lines at all the result is 0.
  const std::vector<Case> cases = {
      {"BAD\nPOWR   1\n", "9\n", {"Set COM3 command BAD"}},
      {"POWR   1\r\nVLMP  30", "0\n", {"Set COM3 command POWR   1", "Set COM3 command VLMP  30"}},
      // A blank line is sent too (trailing white space removed), and refused.
      {"POWR   1 \t\r\n  \nVLMP  30\n",
       "6\n",
       {"Set COM3 command POWR   1", "Set COM3 command "}},
      // A long line goes whole.
      {long_line + "\n", "0\n", {"Set COM3 command " + long_line}},
      {"", "0\n", {}},
  };
  for (const Case& c : cases) {
    library_.calls.clear();
    EXPECT_EQ(run({"SetMultiLine", "3", dir_.write("commands.txt", c.content)}), c.printed);
    Calls expected = {"OpenEx COM3 06000000"};
    expected.insert(expected.end(), c.sets.begin(), c.sets.end());
    expected.push_back("Close COM3");
    EXPECT_EQ(library_.calls, expected) << c.content;
  }
}

TEST_F(ModesTest, ACommandFileThatIsNoRegularTextFileWithinBoundsSendsNothing) {
  const std::string fifo = dir_.file("fifo");
  // Opening a FIFO for reading normally blocks while it has no writer, so a reader without a guard
  // against this would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string too_big = dir_.write("big.txt", "POWR   1\n");
  ASSERT_EQ(::truncate(too_big.c_str(), drisklet::kMaxCommandFile + 1), 0);
  // The explicit length in the last entry carries the string past its inner zero byte; built from
  // the bare literal it would end after VLMP.
  const std::vector<std::string> files = {
      dir_.file("missing.txt"),
      dir_.path(),  // a folder
      fifo,
      "/dev/zero",
      too_big,
      dir_.write("long.txt", "POWR   1\n" + std::string(drisklet::kMaxCommandLine + 1, 'A')),
      dir_.write("zero.txt", std::string("POWR   1\nVLMP\0 30\n", 19)),
  };
  for (const std::string& file : files) {
    library_.calls.clear();
    // Some of these files start with a valid POWR line, yet no Set is recorded: a file has to be
    // checked to its end before the first command goes out.
    EXPECT_EQ(run({"SetMultiLine", "3", file}), "20\n") << file;
    EXPECT_EQ(library_.calls, (Calls{"OpenEx COM3 06000000", "Close COM3"})) << file;
  }
  // At the bounds, the file is taken.
  const std::string widest = std::string(drisklet::kMaxCommandLine - 1, 'A') + " \n";
  // Each widest line has kMaxCommandLine characters before its newline, the last a space that
  // reading trims. Whole lines are added while they fit, so the resize can only pad with newlines,
  // up to exactly kMaxCommandFile bytes.
  std::string largest;
  while (largest.size() + widest.size() <= drisklet::kMaxCommandFile) largest += widest;
  largest.resize(drisklet::kMaxCommandFile, '\n');
  std::vector<std::string> lines;
  ASSERT_TRUE(drisklet::read_command_file(dir_.write("largest.txt", largest), &lines));
  EXPECT_EQ(lines.front(), widest.substr(0, drisklet::kMaxCommandLine - 1));
}

TEST_F(ModesTest, BinSetsA3DImageWithItsCheckByteRecomputed) {
  std::string image;
  // Two bytes per value, low byte first, the high byte cut to four bits: k = 0x1234 is stored as
  // 34 02.
  for (int k = 0; k < 29478 / 2; ++k) {
    image += static_cast<char>(k & 0xFF);
    image += static_cast<char>((k >> 8) & 0x0F);
  }
  // The file has a wrong check byte beyond its 29478th byte; the display gets the right one.
  const std::string file = dir_.write("3DLUT01.bin", image + '\x00');
  // The library's handle, and with it the port's lock, is let go only after the leave frame.
  size_t frames_at_close = 0;
  // Notes how many frames the display had received when Close was called; if this equals the final
  // count, none came later.
  library_.on_close = [&] { frames_at_close = frames_received().size(); };
  EXPECT_EQ(run({"BIN", "1", file, "83", "0"}), "0\n") << log_text();
  EXPECT_EQ(library_.calls,
            (Calls{"OpenEx COM1 06000000", "Set COM1 command FIRM0000", "Close COM1"}));
  const std::vector<std::string> frames = frames_received();
  // Image and check byte make 29479 bytes, sent in pieces of 1024: 28 full ones and a last of 807.
  ASSERT_EQ(frames.size(), 32u);  // size, 29 data frames, final, leave
  EXPECT_EQ(frames_at_close, frames.size());
  // Index 0 is the size request, so 29 is the last data frame. The other 7 bytes are start, code,
  // two of length, two of offset and the checksum.
  EXPECT_EQ(frames[29].size(), 807u + 7u);
  EXPECT_EQ(static_cast<unsigned char>(frames[30][5]), 1) << "the final value of BIN";
  const std::string held = simulator_.chain().displays[0].lut3d_images.at(0);
  EXPECT_EQ(held.substr(0, 29478), image);
  EXPECT_EQ(static_cast<unsigned char>(held[29478]),
            drisklet::FrameChecksum(reinterpret_cast<const uint8_t*>(image.data()), 29478));
  EXPECT_FALSE(simulator_.chain().binary_display) << "binary mode left";
  // 500 ms after FIRM0000, 500 ms after opening, 200 ms per frame.
  EXPECT_EQ(clock_.slept(), 500ms + 500ms + 32 * 200ms);
}

TEST_F(ModesTest, BinGetsWriteTheBytesTheDisplayHolds) {
  sim::serial::Display& display = simulator_.chain().displays[0];
  std::string lut1d(6144, '\0');
  // Gives the low byte of each of the 3072 values its index modulo 256; the high bytes stay zero.
  for (size_t k = 0; k < lut1d.size(); k += 2) lut1d[k] = static_cast<char>(k / 2);
  sim::serial::store_lut_memory(display, sim::serial::LutKind::k1D, 3, lut1d);
  const std::string lut3d = sim::serial::lut_memory(display, sim::serial::LutKind::k3D, 0);
  struct Case {
    const char* type;
    const char* sub;
    std::string expected;
  };
  // In hex the types are 50, 58 and 80, the codes of the matching size requests.
  const std::vector<Case> cases = {
      {"80", "0", lut3d},
      {"88", "3", lut1d},
      {"128", "", drisklet_test::first_display_identification()},
  };
  for (const Case& c : cases) {
    // The file exists beforehand, so a get must replace its old content completely.
    const std::string file = dir_.write("out.bin", "old");
    EXPECT_EQ(run({"BIN-str", "2", file, c.type, c.sub}), "0\n") << c.type << log_text();
    EXPECT_EQ(testsupport::read_file(file), c.expected) << c.type;
  }
}

TEST_F(ModesTest, BinFailuresPrintTheirCodeAndStillLeaveBinaryMode) {
  const std::string input = dir_.write("in.bin", std::string(6144, '\0'));
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string fault;
    std::string printed;
    std::string logged;
  };
  // A failed set prints 24, a failed get 23, an unusable input file 25, an unwritable output file
  // 22 and a bad type 26. A refused leave prints 27 even though the set went through. That case
  // stands last, as it leaves the simulator in binary mode for whatever would run next.
  const std::vector<Case> cases = {
      {"a NACK to the size request",
       {"BIN", "1", input, "91", "0"},
       "SIZE 1 nack",
       "24\n",
       "SetData error. get size recv NACK error. Buff =  AA 5B 01 00 FE FB"},
      {"a bad checksum",
       {"BIN", "1", input, "91", "0"},
       "DATA 1 badsum",
       "24\n",
       "SetData error. send binary recv checksum error. Buff =  AA 5C 01 00 06"},
      {"a get that fails",
       {"BIN", "1", dir_.file("out.bin"), "80", "7"},
       "",
       "23\n",
       "GetData error. get size recv NACK error."},  // memory 7 does not exist
      {"no input file", {"BIN", "1", dir_.file("missing.bin"), "83", "0"}, "", "25\n", ""},
      {"an empty image",
       {"BIN", "1", dir_.write("empty.bin", ""), "83", "0"},
       "",
       "25\n",
       "empty.bin holds 0 bytes, fewer than the image's 29478; nothing is sent."},
      {"an image cut short",
       {"BIN", "1", dir_.write("short.bin", std::string(6143, '\1')), "91", "0"},
       "",
       "25\n",
       "short.bin holds 6143 bytes, fewer than the image's 6144; nothing is sent."},
      {"no output file", {"BIN", "1", dir_.file("no/folder/out.bin"), "128"}, "", "22\n", ""},
      {"an unknown type", {"BIN", "1", input, "99", "0"}, "", "26\n", ""},
      {"a missing type", {"BIN", "1", input}, "", "26\n", ""},
      {"the leave refused",
       {"BIN", "1", input, "91", "0"},
       "LEAVE 1 nack",
       "27\n",
       "LeaveNinary recv NACK error. Buff =  AA F0 01 00 FE 66"},
  };
  for (const Case& c : cases) {
    simulator_.clear_faults();
    if (!c.fault.empty()) fault(c.fault);
    // frames_received covers all runs so far; the frames of this run are those beyond this count.
    const size_t before = frames_received().size();
    EXPECT_EQ(run(c.args), c.printed) << c.what;
    EXPECT_TRUE(logged(c.logged)) << c.what << "\n" << log_text();
    const std::vector<std::string> frames = frames_received();
    ASSERT_GT(frames.size(), before) << c.what;
    EXPECT_EQ(static_cast<unsigned char>(frames.back()[1]), 0xF0)
        << c.what << ": the last frame leaves";
    if (c.printed == "25\n" || c.printed == "26\n") {
      EXPECT_EQ(frames.size(), before + 1) << c.what << ": nothing but the leave frame";
    }
    // The display leaves binary mode unless it refused to.
    EXPECT_EQ(static_cast<bool>(simulator_.chain().binary_display), c.fault == "LEAVE 1 nack")
        << c.what;
  }
  EXPECT_FALSE(testsupport::file_exists(dir_.file("out.bin"))) << "a failed get writes no file";
}

TEST_F(ModesTest, BinStopsBeforeTheBinaryPortWhenTheDisplayRefusesOrThePortWillNotOpen) {
  firm_result_ = 9;
  // The library's result is printed as it is, and the run ends before the first pause and before
  // the binary port is opened.
  EXPECT_EQ(run({"BIN", "1", "x", "83"}), "9\n");
  EXPECT_TRUE(frames_received().empty());
  EXPECT_EQ(clock_.slept(), 0ms);

  firm_result_ = 0;
  library_.calls.clear();
  EXPECT_EQ(run({"BIN", "4", "x", "83"}), "-1\n");  // the library has no handle for COM4
  EXPECT_EQ(library_.calls, (Calls{"OpenEx COM4 06000000"}));

  // Here the library accepts FIRM0000 and only the path lookup fails. An empty path makes the
  // binary port fail to open, and without an open port no leave frame can be sent.
  drisklet::BinaryDevices none = devices();
  none.resolve_port = [](std::string_view) { return std::string(); };
  std::ostringstream out;
  drisklet::Tool tool{library_, none, log_, out};
  drisklet::run_tool({"BIN", "1", "x", "83"}, tool);
  EXPECT_EQ(out.str(), "21\n");
  EXPECT_TRUE(logged("CreateFile Error. strCOM = COM1"));
  EXPECT_TRUE(frames_received().empty());
}

}  // namespace
