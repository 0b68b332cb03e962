// What the exports do with arguments that are not what they should be: never a crash or a
// write past a buffer, always the library's code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exports_fixture.h"

namespace {

using pavicom_test::ExportsOverPty;
using Lines = std::vector<std::string>;

// Each test builds its own display, settings and log, so an empty sent() means that nothing has
// gone down the line since the test began or since the previous sent().
class BadInput : public ExportsOverPty {};

TEST_F(BadInput, OpensRefuseWhatIsNotAPortOrOutOfRange) {
  EXPECT_EQ(PVSIF_Open(nullptr, 0), nullptr);
  EXPECT_EQ(PVSIF_Open("LPT1", 0), nullptr);
  EXPECT_TRUE(logged("[Open] Invalid Interface(LPT1)")) << log_file();
  EXPECT_EQ(PVSIF_OpenIF("lpt1", nullptr, nullptr, 0, 0, 0, 0, 0, 0, nullptr), nullptr);
  EXPECT_TRUE(logged("[OpenIF] Invalid Interface(lpt1)"));
  // A COM port that is not mapped opens (the lock is had), and its first command says so.
  PVSIF_HANDLE unmapped = PVSIF_Open("COM9", 0);
  ASSERT_NE(unmapped, nullptr);
  EXPECT_EQ(get(unmapped, "power"), PVSIF_CANNOT_OPEN);
  EXPECT_TRUE(logged("[Get] Cannot open (COM9)"));
  // The close still gives 1: a handle whose port could not be opened stays in use until it is
  // closed.
  EXPECT_EQ(PVSIF_Close(unmapped), 1);
}

TEST_F(BadInput, OpenIfKeepsOutOfRangeArgumentsAndItsCommandsFailWithTheirCodes) {
  struct Case {
    int framed, id, timeout, retry, baud;
    int code;  // of a get of the power
  };
  const std::vector<Case> cases = {
      {0, 1, 0, 0, -9600, PVSIF_CANNOT_OPEN},  // no such baud rate: the port is not opened
      {1, 1, 0, 0, -1, PVSIF_CANNOT_OPEN},
      {0, 1, -1, 0, 0, PVSIF_NO_REPLY},  // no time at all for a reply, not even for the ID lock
      {1, 300, 0, 0, 0, PVSIF_FAILED},   // no frame carries that ID
      {1, -1, 0, 0, 0, PVSIF_FAILED},
      {0, 1, 0, -1, 0, PVSIF_NO_REPLY},  // no attempt, so no reply
  };
  for (const Case& c : cases) {
    // The open takes each row as it is and returns a handle; the bad value only shows in the code
    // of the first command.
    PVSIF_HANDLE handle = PVSIF_OpenIF("COM1", nullptr, nullptr, c.framed, c.id, c.timeout,
                                       c.retry, c.baud, PVSIF_OPTION_SKIP_DRAIN, nullptr);
    ASSERT_NE(handle, nullptr) << c.id << " " << c.timeout << " " << c.retry << " " << c.baud;
    EXPECT_EQ(get(handle, "power"), c.code)
        << c.framed << " " << c.id << " " << c.timeout << " " << c.retry << " " << c.baud;
    // Each pass has to give COM1 back, because a port held by one handle cannot be opened by the
    // next.
    EXPECT_EQ(PVSIF_Close(handle), 1);
  }
}

TEST_F(BadInput, AnythingButALiveHandleIsRefusedWithoutBeingTouched) {
  PVSIF_HANDLE handle = PVSIF_Open("COM1", PVSIF_OPTION_SKIP_DRAIN);
  ASSERT_NE(handle, nullptr);
  // The address of a local is a non-null pointer that no open returned, so it tests the look-up
  // and not just the null check.
  int not_a_handle = 0;
  char out[PVSIF_RESULT_SIZE] = "untouched";
  for (PVSIF_HANDLE wrong :
       {static_cast<PVSIF_HANDLE>(nullptr), static_cast<PVSIF_HANDLE>(&not_a_handle)}) {
    EXPECT_EQ(PVSIF_SetCommand(wrong, "power", "on"), PVSIF_INVALID_HANDLE);
    EXPECT_EQ(PVSIF_GetCommand(wrong, "power", out), PVSIF_INVALID_HANDLE);
    EXPECT_EQ(PVSIF_CommunicateNP(wrong, "POWR", "?", out, 10, 0), PVSIF_INVALID_HANDLE);
    EXPECT_EQ(PVSIF_Close(wrong), 0);
  }
  // The text set before the loop is still there, so a refused get does not even write an error
  // text to the caller's buffer.
  EXPECT_STREQ(out, "untouched");
  EXPECT_TRUE(logged("[Set] Invalid Handle!"));
  EXPECT_TRUE(logged("[Close] Invalid Handle!"));
  EXPECT_EQ(PVSIF_Close(handle), 1);
  EXPECT_EQ(PVSIF_Close(handle), 0);  // closed already
  EXPECT_EQ(PVSIF_GetCommand(handle, "power", out), PVSIF_INVALID_HANDLE);
  // Nothing was sent by the open or the close either: this handle has ID 0, so there is no ID lock
  // to set or release.
  EXPECT_TRUE(sent().empty());
}

TEST_F(BadInput, NullAndOverlongNamesAndOptionsGetTheirCodes) {
  PVSIF_HANDLE handle = PVSIF_Open("COM1", PVSIF_OPTION_SKIP_DRAIN);
  char out[PVSIF_RESULT_SIZE] = "untouched";
  // Far longer than the 11997 characters of the longest result, so a copy into a buffer of result
  // size without a length check would overrun it.
  const std::string overlong(20000, 'x');
  EXPECT_EQ(PVSIF_GetCommand(handle, nullptr, out), PVSIF_UNKNOWN_COMMAND);
  EXPECT_EQ(PVSIF_GetCommand(handle, "pip", out), PVSIF_UNKNOWN_COMMAND);
  EXPECT_EQ(PVSIF_GetCommand(handle, overlong.c_str(), out), PVSIF_UNKNOWN_COMMAND);
  EXPECT_STREQ(out, "untouched");
  EXPECT_TRUE(logged("[Get] Invalid Command((null))")) << log_file();
  EXPECT_TRUE(logged("[Get] Invalid Command(pip)"));
  EXPECT_EQ(PVSIF_SetCommand(handle, nullptr, "on"), PVSIF_UNKNOWN_COMMAND);
  EXPECT_EQ(PVSIF_SetCommand(handle, "power", nullptr), PVSIF_BAD_OPTION);
  EXPECT_EQ(PVSIF_SetCommand(handle, "gamma", overlong.c_str()), PVSIF_BAD_OPTION);
  EXPECT_EQ(PVSIF_SetCommand(handle, "pippos", (overlong + ",1").c_str()), PVSIF_BAD_OPTION);
  EXPECT_EQ(PVSIF_SetCommand(handle, "command", overlong.c_str()), PVSIF_BAD_OPTION);
  // The name is known here and only its tail is bad, so the call gets as far as writing ERR to the
  // buffer; the unknown names above left it untouched.
  EXPECT_EQ(PVSIF_GetCommand(handle, ("command:" + overlong).c_str(), out), PVSIF_BAD_OPTION);
  EXPECT_STREQ(out, "ERR");
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(PVSIF_GetCommand(handle, "power", nullptr), PVSIF_OK);  // read, nowhere to copy
  // Exactly one query: the null buffer only drops the copy, and none of the refused calls before
  // it left a command behind.
  EXPECT_EQ(sent(), Lines{"POWR????"});
  EXPECT_EQ(PVSIF_Close(handle), 1);
}

TEST_F(BadInput, ALineBreakInACommandOrOptionSendsNothingAndForgesNoLogLine) {
  PVSIF_HANDLE line = PVSIF_Open("COM1", PVSIF_OPTION_SKIP_DRAIN);
  // Shaped like the start of a log line, so that a raw line break in front of it would make the
  // log appear to hold an extra entry.
  const std::string forged = "2021/01/01 00:00:00: ERROR: [forged-1] ";
  char out[PVSIF_RESULT_SIZE] = "untouched";
  struct Case {
    bool set;
    std::string name;
    std::string option;
  };
  // The rows cover CR LF, LF alone and CR alone, and also DEL and ESC, which break no line but are
  // refused with the same code. The option is used by the set rows only.
  const std::vector<Case> cases = {
      {false, "command:VLMP????\r\nPOWR   0", ""},
      {false, "mlcommand:VLMP????\n" + forged, ""},
      {false, "getstring:VLMP\r????", ""},
      {true, "command", "POWR   1\r\nPOWR   0"},
      {true, "power", "on\n" + forged},
      {true, "bright", "20\x7f"},
      {true, "input", "5\x1b[2J"},
  };
  for (const Case& c : cases) {
    const int code = c.set ? PVSIF_SetCommand(line, c.name.c_str(), c.option.c_str())
                           : PVSIF_GetCommand(line, c.name.c_str(), out);
    EXPECT_EQ(code, PVSIF_BAD_OPTION) << c.name << " " << c.option;
  }
  // An unknown name with a line break is logged on its one line too.
  EXPECT_EQ(PVSIF_GetCommand(line, ("pip\r\n" + forged).c_str(), out), PVSIF_UNKNOWN_COMMAND);
  PVSIF_Close(line);
  // Only a handle opened with the framed protocol reaches the check of the text; on a line handle
  // PVSIF_CommunicateNP gives PVSIF_FAILED first. The line handle is closed beforehand to free
  // COM1.
  PVSIF_HANDLE framed =
      PVSIF_OpenIF("COM1", nullptr, nullptr, 1, 0, 0, 0, 0, PVSIF_OPTION_SKIP_DRAIN, nullptr);
  // The CR would end the frame early and let the rest pass as a second frame that switches the
  // power on.
  EXPECT_EQ(PVSIF_CommunicateNP(framed, "POWR", "0\r+X,1,0,POWR,1", out, sizeof out, 0),
            PVSIF_BAD_OPTION);
  EXPECT_EQ(PVSIF_CommunicateNP(framed, "PO\nWR", "?", out, sizeof out, 0), PVSIF_BAD_OPTION);
  EXPECT_TRUE(sent().empty()) << ::testing::PrintToString(sent());
  PVSIF_Close(framed);
  const std::string log = log_file();
  EXPECT_EQ(log.find("\n" + forged), std::string::npos) << log;
  // Control characters reach the log as written escapes, a backslash and x0D or x0A, so the whole
  // name stays on one line.
  EXPECT_TRUE(logged("[Get] Invalid Command(pip\\x0D\\x0A2021/01/01")) << log;
  EXPECT_TRUE(logged("unknown command option - [command] POWR   1\\x0D\\x0APOWR   0")) << log;
  // A TAB is no line break: it stays a delimiter of the options.
  line = PVSIF_Open("COM1", PVSIF_OPTION_SKIP_DRAIN);
  EXPECT_EQ(PVSIF_SetCommand(line, "pippos", "10,\t20"), PVSIF_OK);
  PVSIF_Close(line);
}

TEST_F(BadInput, TheLongestResultFitsTheBufferAndNothingIsWrittenPastIt) {
  // A multi-line reply that makes the longest result the text holds: 11997 characters.
  std::string reply;
  // The 47 lines of 250 characters and the last of 200 make 11950; one character for each of the
  // 47 joins brings the result to 11997. The closing OK is not part of it.
  for (int k = 0; k < 47; ++k) {
    reply += std::string(250, static_cast<char>('a' + k % 26)) + "\\r\\n";
  }
  reply += std::string(200, 'z') + "\\r\\nOK";
  std::string error;
  server_.with_simulator([&](sim::serial::DisplaySimulator& s) {
    s.add_fault(*sim::serial::parse_fault("DIAG 1 reply " + reply, &error));
  });
  PVSIF_HANDLE handle = PVSIF_Open("COM1", PVSIF_OPTION_SKIP_DRAIN);
  // The 64 extra bytes after the official size are filled with a marker, so a write past the end
  // changes one of them and the loop below names its position.
  std::vector<char> guarded(PVSIF_RESULT_SIZE + 64, '#');
  EXPECT_EQ(PVSIF_GetCommand(handle, "mlcommand:DIAG????", guarded.data()), PVSIF_OK);
  EXPECT_EQ(std::string(guarded.data()).size(), 11997u);
  for (size_t k = PVSIF_RESULT_SIZE; k < guarded.size(); ++k) ASSERT_EQ(guarded[k], '#') << k;
  EXPECT_EQ(PVSIF_Close(handle), 1);
}

TEST_F(BadInput, AFramedQueryCopiesNoMoreThanTheCallersBufferTakes) {
  PVSIF_HANDLE line = PVSIF_Open("COM1", PVSIF_OPTION_SKIP_DRAIN);
  // Seven markers and the terminator: a byte that a call leaves alone still reads as '#'.
  char out[8] = "#######";
  EXPECT_EQ(PVSIF_CommunicateNP(line, "INF1", "?", out, sizeof out, 0), PVSIF_FAILED);
  EXPECT_TRUE(logged("[NewP] Opened old protocol..."));
  EXPECT_TRUE(sent().empty());
  PVSIF_Close(line);

  PVSIF_HANDLE framed =
      PVSIF_OpenIF("COM1", "a", "b", 1, 0, 0, 0, 0, PVSIF_OPTION_SKIP_DRAIN, nullptr);
  ASSERT_NE(framed, nullptr);
  // A size of 4 leaves room for three characters and the terminator, so PV-5501 is cut to PV- and
  // out[4] keeps its marker.
  EXPECT_EQ(PVSIF_CommunicateNP(framed, "INF1", "?", out, 4, 1), PVSIF_OK);
  EXPECT_STREQ(out, "PV-");
  EXPECT_EQ(out[4], '#');
  EXPECT_EQ(PVSIF_CommunicateNP(framed, "INF1", "?", out, 0, 0), PVSIF_OK);
  EXPECT_STREQ(out, "PV-");  // no room: nothing written
  EXPECT_EQ(PVSIF_CommunicateNP(framed, "INF1", "?", nullptr, 100, 0), PVSIF_OK);
  EXPECT_EQ(PVSIF_CommunicateNP(framed, "VLMP", "500", out, sizeof out, 0), PVSIF_ERROR_REPLY);
  EXPECT_EQ(PVSIF_CommunicateNP(framed, nullptr, "?", out, sizeof out, 0), PVSIF_UNKNOWN_COMMAND);
  EXPECT_EQ(PVSIF_CommunicateNP(framed, "INF1", std::string(300, 'd').c_str(), out, sizeof out, 0),
            PVSIF_BAD_OPTION);
  EXPECT_TRUE(logged("[NewP]:(before=1) INF1 ?"));
  // The three INF1 frames are three calls, since a size of 0 or a null buffer drops only the copy.
  // The three VLMP frames are one call, repeated after each error reply. The null name and the
  // 300-character option sent nothing.
  EXPECT_EQ(sent(), (Lines{"+X,1,0,INF1,?,XX", "+X,1,0,INF1,?,XX", "+X,1,0,INF1,?,XX",
                           "+X,1,0,VLMP,500,XX", "+X,1,0,VLMP,500,XX", "+X,1,0,VLMP,500,XX"}));
  PVSIF_Close(framed);
}

}  // namespace
