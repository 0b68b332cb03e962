// Every named command's set and get through the exports, in both protocols, and what the
// handle's options change about the traffic.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exports_fixture.h"

namespace {

using pavicom_test::ExportsOverPty;
using Lines = std::vector<std::string>;

class NamedCommands : public ExportsOverPty {};

struct Row {
  std::string name;
  std::string option;  // empty: the command is only read
  std::string read;    // the command whose get shows it
  std::string value;   // what that get gives
  // The raw commands' texts in frames, where they differ: "VLMP?" queries, "VLMP33" sets.
  std::string framed_option = {};
  std::string framed_read = {};
  std::string model = {};  // the display's model line from this row on; empty: as it is
  bool line_only = false;  // a command of the line protocol (the text commands)
};

// In this order: later rows read what earlier ones set.
const std::vector<Row> kRows = {
    {"power", "off", "power", "0"},
    {"power", "on", "power", "1"},
    {"input", "5", "input", "5"},
    {"multi", "pbp", "multi", "2"},
    {"pipsize", "large", "pipsize", "2"},
    {"pipsize2", "40", "pipsize2", "40"},
    {"pippos", "30,40", "pippos", "30,40"},
    {"pippos2", "60,70", "pippos2", "60,70"},
    {"pipinput", "7", "pipinput", "7"},
    {"subinput", "8", "subinput", "8"},
    {"pipblend", "12", "pipblend", "12"},
    {"sound", "sub", "sound", "2"},
    {"mainpos", "right", "mainpos", "1"},
    {"pbp2pos", "bottom", "pbp2pos", "2"},
    {"suboff", "auto", "suboff", "1"},
    {"brightmode", "vivid", "brightmode", "2"},
    {"bright", "25", "bright", "25"},
    {"led_brightness", "80", "bright", "80"},
    {"volume", "20", "volume", "20"},
    {"mute", "on", "mute", "1"},
    {"standbycause", "clear", "standbycause", "0"},
    {"offtimer", "5", "offtimer", "5"},
    {"offtimer", "", "timetooff", "5"},
    {"bezel", "10,20", "bezel", "10,20"},
    {"enlarge", "x3", "enlarge", "2"},
    {"elpos", "9", "elpos", "9"},
    {"powondelay", "30", "powondelay", "30"},
    {"osdrotate", "on", "osdrotate", "1"},
    {"whitebalance5", "user", "whitebalance5", "6"},
    {"whitebalance15", "99", "whitebalance15", "99"},
    {"gamma", "2", "gamma", "2"},
    {"setid", "4", "setid", "4"},
    {"model", "", "model", "PV-5501"},
    {"version", "", "version", "R1.02"},
    {"serial", "", "serial", "550100001"},
    {"temperature", "", "temperature", "31,35"},
    {"tempstatus", "", "tempstatus", "0"},
    {"fan", "", "fan", "0"},
    {"usagetime", "", "usagetime", "1234"},
    {"resolution", "", "resolution", "1920,1080"},
    {"videores", "", "videores", "1920x1080"},
    {"command", "VLMP0033", "command:VLMP????", "33", "VLMP33", "command:VLMP?"},
    {"getstring", "getstring:VLMP  34", "getstring:VLMP????", "34", "getstring:VLMP34",
     "getstring:VLMP?"},
    {"mlcommand", "MUTE   0", "mlcommand:DIAG????",
     "MODEL PV-5501\tSERIAL 550100001\tFIRMWARE R1.02\tPOWER 1", "MUTE0", "mlcommand:DIAG?"},
    {"packedinput", "3112020040", "pippos", "20,40"},
    // The input commands of the other model lines.
    {"stdinput", "5", "command:IAVD????", "5", "", "command:IAVD?", "panel"},
    {"stdinput", "tv1", "command:IAVD????", "0", "", "command:IAVD?"},
    {"tarninput", "12", "command:IAVD????", "12", "", "command:IAVD?", "stdinput"},
    {"pjinput", "8", "command:ICHK????", "21", "", "command:ICHK?", "projector"},
    {"pjinput", "13", "command:ICHK????", "32", "", "command:ICHK?"},
    {"vekoinput", "13", "getstring:input", ">input hdmi2", "", "", "ascii", true},
    {"allreset", "now", "bright", "50", "", "", "standard"},
};

TEST_F(NamedCommands, SetAndGetEveryCommandInBothProtocols) {
  for (const bool framed : {false, true}) {
    // The framed run writes without checking, so that every set is sent.
    PVSIF_HANDLE handle =
        framed ? PVSIF_OpenIF("COM1", nullptr, nullptr, 1, 0, 0, 0, 0,
                              PVSIF_OPTION_SKIP_DRAIN | PVSIF_OPTION_NO_CHECK, nullptr)
               : PVSIF_Open("com1", PVSIF_OPTION_SKIP_DRAIN);
    ASSERT_NE(handle, nullptr);
    for (const Row& row : kRows) {
      if (!row.model.empty()) {
        on_display([&](sim::serial::Display& d) {
          const auto model = sim::serial::parse_model(row.model);
          d.kind = model->kind;
          d.texts["INF1"] = model->name;
        });
      }
      if (framed && row.line_only) continue;
      const std::string& option =
          framed && !row.framed_option.empty() ? row.framed_option : row.option;
      const std::string& read = framed && !row.framed_read.empty() ? row.framed_read : row.read;
      if (!option.empty()) {
        EXPECT_EQ(PVSIF_SetCommand(handle, row.name.c_str(), option.c_str()), PVSIF_OK)
            << (framed ? "framed " : "line ") << row.name << " " << option;
      }
      EXPECT_EQ(get(handle, read), PVSIF_OK) << read;
      EXPECT_EQ(out_, row.value) << (framed ? "framed " : "line ") << read << " after "
                                 << row.name << " " << option;
    }
    const Lines lines = sent();
    EXPECT_EQ(lines.front().front() == '+', framed) << lines.front();
    // The remote-control key travels in frames only (unanswered: the get after it waits for
    // the display to have taken it).
    EXPECT_EQ(PVSIF_SetCommand(handle, "remocon", "MENU"), framed ? PVSIF_OK : PVSIF_FAILED);
    EXPECT_EQ(get(handle, "power"), PVSIF_OK);
    EXPECT_EQ(sent().front(), framed ? "+X,0,R,,MENU,XX" : "POWR????");
    EXPECT_EQ(PVSIF_Close(handle), 1);
  }
  on_display([](sim::serial::Display& d) { EXPECT_EQ(d.last_remote_key, "MENU"); });
  // The ID lock is of the line protocol (the ID collections, which end when the line has been
  // silent for the reply time-out, are tested with shorter reads in pavicom/commands).
  PVSIF_HANDLE handle = PVSIF_Open("COM1", PVSIF_OPTION_SKIP_DRAIN);
  EXPECT_EQ(PVSIF_SetCommand(handle, "targetid", "4"), PVSIF_OK);
  EXPECT_EQ(get(handle, "bright"), PVSIF_OK);  // the locked display, its ID suffix removed
  EXPECT_EQ(out_, "50");
  EXPECT_EQ(sent(), (Lines{"IDLK   4", "VLMP????"}));
  PVSIF_Close(handle);
}

TEST_F(NamedCommands, OptionsAreCheckedBeforeAnythingIsSent) {
  PVSIF_HANDLE handle = PVSIF_Open("COM1", PVSIF_OPTION_SKIP_DRAIN);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(PVSIF_SetCommand(handle, "power", "2"), PVSIF_BAD_OPTION);
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(logged("ERROR: ")) << log_file();
  EXPECT_TRUE(logged("unknown command option - [power] 2"));
  EXPECT_EQ(PVSIF_SetCommand(handle, "power", "On"), PVSIF_OK);
  EXPECT_EQ(sent(), Lines{"POWR????"});  // already on
  EXPECT_EQ(PVSIF_SetCommand(handle, "whitebalance15", "99"), PVSIF_OK);
  EXPECT_EQ(sent(), (Lines{"CTMP????", "CTMP  99"}));
  on_display([](sim::serial::Display& d) { d.numbers["VLMP"] = 31; });
  EXPECT_EQ(PVSIF_SetCommand(handle, "bright", "+"), PVSIF_OK);
  EXPECT_EQ(sent(), Lines{"VLMP????"});
  EXPECT_TRUE(logged("Not increased the brightness because of max value."));
  PVSIF_Close(handle);
}

TEST_F(NamedCommands, TheCheckBeforeASetSkipsAWriteAndNoIdModeUsesThePlusForm) {
  PVSIF_HANDLE checking = PVSIF_Open("COM1", PVSIF_OPTION_SKIP_DRAIN);
  EXPECT_EQ(PVSIF_SetCommand(checking, "multi", "off"), PVSIF_OK);  // it is off already
  EXPECT_EQ(sent(), Lines{"MWIN????"});
  EXPECT_TRUE(logged("Trace: ")) << log_file();
  EXPECT_TRUE(logged("Already Target multiscreen mode is selected."));
  EXPECT_EQ(PVSIF_SetCommand(checking, "gamma", "2"), PVSIF_OK);
  EXPECT_EQ(sent(), (Lines{"GAMM????", "GAMM   2"}));
  PVSIF_Close(checking);

  PVSIF_HANDLE no_check =
      PVSIF_Open("COM1", PVSIF_OPTION_SKIP_DRAIN | PVSIF_OPTION_NO_CHECK | PVSIF_OPTION_NO_ID);
  EXPECT_EQ(PVSIF_SetCommand(no_check, "multi", "off"), PVSIF_OK);
  EXPECT_EQ(PVSIF_SetCommand(no_check, "gamma", "2"), PVSIF_OK);
  EXPECT_EQ(PVSIF_SetCommand(no_check, "power", "on"), PVSIF_OK);
  EXPECT_EQ(sent(), (Lines{"MWIN  0+", "GAMM  2+", "POWR  1+"}));
  PVSIF_Close(no_check);
}

class IdLock : public ExportsOverPty {
 protected:
  IdLock() : ExportsOverPty({5}) {}
};

TEST_F(IdLock, IsTakenByTheFirstCommandAndGivenBackAtClose) {
  PVSIF_HANDLE handle =
      PVSIF_Open("COM1", PVSIF_OPTION_ID(5) | PVSIF_OPTION_RETRY(2) | PVSIF_OPTION_TIMEOUT(1) |
                             PVSIF_OPTION_BAUD_19200 | PVSIF_OPTION_SKIP_DRAIN);
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(sent().empty());  // the port opens with the first command
  EXPECT_EQ(get(handle, "volume"), PVSIF_OK);
  EXPECT_EQ(out_, "10");
  EXPECT_EQ(get(handle, "volume"), PVSIF_OK);
  EXPECT_EQ(sent(), (Lines{"IDLK   5", "VOLM????", "VOLM????"}));
  EXPECT_TRUE(logged("COM1 Opened successfully. (ID=5, Retry=2, Timeout=1, flag=1,0,1, "
                     "BaudRate=19200)."))
      << log_file();
  EXPECT_EQ(PVSIF_Close(handle), 1);
  EXPECT_EQ(sent(), Lines{"IDLK   0"});

  // No-ID mode: ID 0 whatever the option word holds, no lock.
  handle = PVSIF_Open("COM1", PVSIF_OPTION_ID(5) | PVSIF_OPTION_NO_ID | PVSIF_OPTION_SKIP_DRAIN);
  EXPECT_EQ(get(handle, "volume"), PVSIF_OK);
  EXPECT_EQ(PVSIF_Close(handle), 1);
  EXPECT_EQ(sent(), Lines{"VOLM????"});

  // An ID no display holds: the lock is refused, the port closed again, the handle usable.
  handle = PVSIF_Open("COM1", PVSIF_OPTION_ID(7) | PVSIF_OPTION_SKIP_DRAIN);
  EXPECT_EQ(get(handle, "volume"), PVSIF_ERROR_REPLY);
  EXPECT_TRUE(logged("[Get] Error Returned. Cannot Lock ID (COM1, ID=7)"));
  EXPECT_EQ(sent(), (Lines{"IDLK   7", "IDLK   7", "IDLK   7", "IDLK   0"}));
  on_display([](sim::serial::Display& d) { d.id = 7; });
  EXPECT_EQ(get(handle, "volume"), PVSIF_OK);
  EXPECT_EQ(PVSIF_Close(handle), 1);
}

TEST_F(NamedCommands, TheCancelFlagEndsOnlyAWaitForAReply) {
  int cancel = 0;
  PVSIF_HANDLE handle =
      PVSIF_OpenEx("COM1", nullptr, nullptr, PVSIF_OPTION_SKIP_DRAIN, &cancel);
  ASSERT_NE(handle, nullptr);
  on_display([](sim::serial::Display& d) { d.numbers["POWR"] = 1; });
  cancel = 1;
  // Sent and answered at once: the set succeeds and the display goes off, flag or not.
  EXPECT_EQ(PVSIF_SetCommand(handle, "power", "off"), PVSIF_OK);
  on_display([](sim::serial::Display& d) { EXPECT_EQ(d.numbers["POWR"], 0); });
  // A display that stays silent: the wait for its reply ends with the flag.
  server_.with_simulator([](sim::serial::DisplaySimulator& s) {
    std::string error;
    s.add_fault(*sim::serial::parse_fault("POWR 1 silence", &error));
  });
  EXPECT_EQ(get(handle, "power"), PVSIF_CANCELLED);
  cancel = 0;
  EXPECT_EQ(PVSIF_Close(handle), 1);
}

}  // namespace
