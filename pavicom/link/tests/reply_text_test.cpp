#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/frame.h"
#include "link/line_text.h"
#include "link/replies.h"
#include "scripted_port.h"

namespace {

using pavicom::ReplyClass;

TEST(ReplyLines, ReadLineEndsAtLfAtCapacityOrAtSilence) {
  pavicom_test::ScriptedPort port(std::string("OK\r\nVALUE 12\r\n") + std::string(300, 'x'));
  std::string line;
  EXPECT_EQ(pavicom::ReadLine(port, line), 4u);
  EXPECT_EQ(line, "OK\r");
  EXPECT_EQ(port.reads(), 4);  // one byte per read: nothing of the next line is consumed
  EXPECT_EQ(pavicom::ReadLine(port, line), 10u);
  EXPECT_EQ(line, "VALUE 12\r");
  // 300 bytes without LF end in silence (a partial line is a line): 255 are kept, and the line
  // is read to its end, so that its rest is never taken for another line.
  bool overlong = false;
  EXPECT_EQ(pavicom::ReadLine(port, line, pavicom::kLineCapacity, &overlong), 300u);
  EXPECT_EQ(line, std::string(255, 'x'));
  EXPECT_TRUE(overlong);
  EXPECT_EQ(pavicom::ReadLine(port, line, pavicom::kLineCapacity, &overlong), 0u);
  EXPECT_FALSE(overlong);
  EXPECT_EQ(line, "");
}

TEST(ReplyLines, SanitizeSkipsLeadingNoiseAndCutsAtTheFirstControlOrHighByte) {
  struct Case {
    std::string raw;
    size_t length;
    bool skip_spaces;
    std::string kept;
  };
  const std::vector<Case> cases = {
      {"OK\r", 256, false, "OK"},
      {"\x01\x02\xff" "ERR\r", 256, false, "ERR"},  // leading control and high bytes skipped
      {"12\xb0" "34", 256, false, "12"},           // cut at the first byte from 0x80 up
      {"1\x7f" "2", 256, false, "1"},               // DEL cuts too
      {"  5 005", 256, false, "  5 005"},           // leading spaces stay ...
      {"  5 005", 256, true, "5 005"},              // ... unless asked to skip them
      {std::string("\0OK", 3), 256, false, ""},     // a NUL ends the text where it stands
      {"POWR   1\r\n", 512, false, "POWR   1"},    // a command for the log loses its CR LF
      {std::string(600, 'a'), 512, false, std::string(511, 'a')},
      {"\r\n", 256, false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pavicom::SanitizeLine(c.raw, c.length, c.skip_spaces), c.kept) << c.raw;
  }
}

TEST(ReplyLines, EachExchangeClassifiesByItsOwnRules) {
  struct Case {
    std::string line;
    ReplyClass ack, value, lines, ids;
  };
  using R = ReplyClass;
  const std::vector<Case> cases = {
      {"OK", R::kAck, R::kValue, R::kEnd, R::kValue},
      {"OK 001", R::kAck, R::kValue, R::kEnd, R::kValue},
      {">ok", R::kAck, R::kValue, R::kValue, R::kValue},
      {">OK", R::kAck, R::kValue, R::kValue, R::kValue},
      {"ok", R::kUnknown, R::kValue, R::kValue, R::kValue},  // lower case is no acknowledgement
      {"ERR", R::kError, R::kError, R::kError, R::kError},
      {"ER", R::kError, R::kValue, R::kError, R::kError},  // the value exchange wants "ERR"
      {">error", R::kError, R::kError, R::kValue, R::kValue},
      {">ERROR:BUSY", R::kBusy, R::kValue, R::kValue, R::kValue},  // case matters for values
      {">error:busy", R::kBusy, R::kBusy, R::kValue, R::kValue},
      {"WAIT", R::kWait, R::kWait, R::kWait, R::kWait},
      {"WA", R::kWait, R::kValue, R::kWait, R::kWait},
      {"LOCKED", R::kLocked, R::kLocked, R::kLocked, R::kLocked},
      {"UNSELECTED", R::kUnselected, R::kUnselected, R::kUnselected, R::kUnselected},
      {"TIMEOUT", R::kTimeout, R::kTimeout, R::kTimeout, R::kTimeout},
      {"12 005", R::kUnknown, R::kValue, R::kValue, R::kValue},
      {"", R::kUnknown, R::kValue, R::kValue, R::kValue},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pavicom::classify_ack_reply(c.line), c.ack) << c.line;
    EXPECT_EQ(pavicom::classify_value_reply(c.line), c.value) << c.line;
    EXPECT_EQ(pavicom::classify_lines_reply(c.line), c.lines) << c.line;
    EXPECT_EQ(pavicom::classify_id_reply(c.line), c.ids) << c.line;
  }
}

TEST(ReplyLines, IdLinesInCollectAndPlainMode) {
  struct Case {
    std::string line;
    int collect;
    int plain;
  };
  const std::vector<Case> cases = {
      {"ID:003", 3, 3},   {"id:12x", 12, 12}, {"ID:1234", 123, 123}, {"ID:", 0, 0},
      {"xx 003", 3, 0},   {"OK 002", 2, 0},   {"003", 0, 3},         {" 003", 3, 0},
      {"7", 0, 0},        {"0037", 0, 0},     {"xx 03", 0, 0},       {"", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pavicom::ParseIdLine(c.line, true), c.collect) << c.line;
    EXPECT_EQ(pavicom::ParseIdLine(c.line, false), c.plain) << c.line;
  }
}

TEST(Frames, BuildAddressesEscapesAndRefusesWhatDoesNotFit) {
  EXPECT_EQ(pavicom::NpBuildFrame({5, false}, "POWR", "1", false), "+5,1,0,POWR,1,XX\r\n");
  EXPECT_EQ(pavicom::NpBuildFrame({0, false}, "POWR", "?", false), "+X,1,0,POWR,?,XX\r\n");
  EXPECT_EQ(pavicom::NpBuildFrame({5, true}, "POWR", "0", false), "+0,1,0,POWR,0,XX\r\n");
  EXPECT_EQ(pavicom::NpBuildFrame({5, false}, "POWR", "MENU", true), "+5,0,R,,MENU,XX\r\n");
  EXPECT_EQ(pavicom::NpBuildFrame({0, false}, "TEXT", "a,b\\c", false),
            "+X,1,0,TEXT,a\\,b\\\\c,XX\r\n");
  // "+255,1,0,TEXT," + data + ",XX\r\n" is 19 characters around the data.
  EXPECT_EQ(pavicom::NpBuildFrame({255, false}, "TEXT", std::string(236, 'd'), false).size(), 255u);
  EXPECT_EQ(pavicom::NpBuildFrame({255, false}, "TEXT", std::string(237, 'd'), false), "");
  EXPECT_EQ(pavicom::NpBuildFrame({255, false}, "TEXT", std::string(120, ','), false), "");
}

TEST(Frames, ParseReplyStatusCommandAndData) {
  struct Case {
    std::string line;
    int status;
    std::string data;
  };
  const std::vector<Case> cases = {
      {"+1,OK,POWR,1,XX", pavicom::kFrameOk, "1"},
      {"+1,OK,powr,1,XX", pavicom::kFrameOk, "1"},       // the command ignoring case
      // A frame cut short is no answer: no closing field, its comma escaped, or more after it.
      {"+1,OK,POWR,1", pavicom::kFrameUnparseable, ""},
      {"+1,OK,POWR,1,", pavicom::kFrameUnparseable, ""},
      {"+1,OK,POWR,1\\,XX", pavicom::kFrameUnparseable, ""},
      {"+1,OK,POWR,1,XX,XX", pavicom::kFrameUnparseable, ""},
      {"+1,ERR,POWR,range", pavicom::kFrameUnparseable, ""},
      {"+1,OK,POWR,", pavicom::kFrameUnparseable, ""},   // empty data
      {"+1,OK,VOLM,1", pavicom::kFrameUnparseable, ""},  // another command
      {"+1,OK", pavicom::kFrameUnparseable, ""},
      {",OK,POWR,1", pavicom::kFrameUnparseable, ""},    // no ID field
      {"+1,ok,POWR,1", pavicom::kFrameUnparseable, ""},  // status words are exact
      {"+1,ERR,POWR,range,XX", pavicom::kFrameError, "range"},
      {"+1,LOCKED,POWR,x,XX", pavicom::kFrameLocked, "x"},
      {"+1,UNSELECTED,POWR,x,XX", pavicom::kFrameUnselected, "x"},
      {"+1,WAIT", pavicom::kFrameWait, ""},              // WAIT at once, whatever follows
      {"+1,WAIT,VOLM,", pavicom::kFrameWait, ""},
      {"+1,NEXT,POWR,part,XX", pavicom::kFrameNext, "part"},
      {"+1,OK,POWR,a\\,b\\\\c,XX", pavicom::kFrameOk, "a,b\\c"},
      {"+1,OK,POWR,a\\\\,XX", pavicom::kFrameOk, "a\\"},  // an escaped backslash ends the data
      {"+1,OK,POWR,a\\x,XX", pavicom::kFrameOk, "a\\x"},  // other backslashes stay
      {"+1,OK,POWR,\\,,XX", pavicom::kFrameOk, ","},
  };
  for (const Case& c : cases) {
    std::string data = "stale";
    EXPECT_EQ(pavicom::NpParseReply(c.line, "POWR", data, 256), c.status) << c.line;
    EXPECT_EQ(data, c.data) << c.line;  // nothing stale is left behind a reply without data
  }
  std::string data;
  EXPECT_EQ(pavicom::NpParseReply("+1,OK,POWR,abcdef,XX", "POWR", data, 4), pavicom::kFrameOk);
  EXPECT_EQ(data, "abc");  // the caller's buffer size holds
}

}  // namespace
