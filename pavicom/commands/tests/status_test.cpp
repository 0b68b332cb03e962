// The composite status of every kind of display family, and a model-family library that is
// not there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_fixture.h"
#include "commands/result_codes.h"

namespace {

using pavicom_test::CommandsOverPty;
using Lines = std::vector<std::string>;

class CompositeStatus : public CommandsOverPty {};

TEST_F(CompositeStatus, FollowsTheFamilyOfTheModel) {
  host_dir_.write("Pavisto.ini",
                  "[ModelNames]\nStatusPanelLine=LPNL\nTvLine=TV\nTvSeries1=M800\n"
                  "TvSeries1Line=TVPL1\n");
  families_ = {{"PV-5501", 7}, {"PJ-WX4000", 100}, {"LPNL5500", 6}, {"PNL-0001", 6},
               {"TVPL1551", 8}, {"SI-3200", 20},  {"VK-7500", 25}, {"PV-0015", 15},
               {"PV-0005", 5}};
  struct Case {
    std::string model;
    int power;
    int flags;
    int code;
    std::string result;
    size_t sent;
  };
  const std::vector<Case> cases = {
      {"standard", 1, 0x0000, 0, "PV-5501,1,1,1920,1080,1920x1080,OK", 5},
      {"standard", 1, 0x0020, 0, "PV-5501,1,1,1920,1080,1920x1080,BacklightErr", 5},
      {"standard:PV-0005", 1, 0x0020, 0, "PV-0005,1,1,1920,1080,1920x1080,PowerErr", 5},
      {"standard", 0, 0x0000, 0, "PV-5501,0,1,NONE,NONE,NONE,----", 3},
      {"standard:PV-0015", 1, 0, 0, "PV-0015", 1},
      {"projector", 1, 0, 0, "PJ-WX4000,1,2", 3},
      {"projector", 0, 0, 0, "PJ-WX4000,0", 2},
      // An error reply to a model query is tried retryCount (3) times before the next query.
      {"panel", 1, 0, 0, "LPNL5500,1,1", 6},
      {"panel:PNL-0001", 1, 0, 1, "PNL-0001", 4},    // not of the panel line
      {"code:TV55M800X", 1, 0, 0, "TVPL1551,1,1,----,----", 9},  // family 8
      {"stdinput", 1, 0, 0, "SI-3200,1,1", 3},
      {"ascii", 1, 0, 0, "VK-7500,1,1,NONE,NONE,NONE,OK", 13},
      // A model missing from the family table is family 0, read as a standard display.
      {"standard:XX-1", 1, 0, 0, "XX-1,1,1,1920,1080,1920x1080,OK", 5},
  };
  for (const Case& c : cases) {
    set_model(c.model);
    set_number("POWR", c.power);
    set_number("HWCK", c.flags);
    forget_sent();
    log_.clear();
    EXPECT_EQ(get("status"), c.code) << c.model << "\n" << log_text();
    EXPECT_EQ(result(), c.result) << c.model;
    const Lines lines = sent();
    EXPECT_EQ(lines.size(), c.sent) << c.model << ": " << ::testing::PrintToString(lines);
  }
  EXPECT_EQ(published_.at("model"), "XX-1");
}

TEST_F(CompositeStatus, TriesTheOtherModelQueriesOnlyAfterAnErrorReply) {
  options_.retryCount = 1;
  families_ = {{"----", 15}};
  fault("INF1 1 silence");
  EXPECT_EQ(get("status"), pavicom::kResultNoReply);
  EXPECT_EQ(sent(), Lines{"INF1????"});

  set_model("ascii");
  fault("product 1 error");  // none of the model queries is answered
  EXPECT_EQ(get("status"), 0);
  EXPECT_EQ(result(), "----");
  EXPECT_EQ(sent(), (Lines{"INF1????", "MNRD0001", "MNRD1   ", "product model"}));
}

TEST_F(CompositeStatus, FailsCleanlyWhenTheModelFamilyLibraryIsMissing) {
  // The library is looked for beside the code that asks: here the test program, whose folder
  // has none.
  session_.reset();
  pavicom::CommandServices services;
  services.log = sink();
  services.model_family = pavicom::library_model_family();
  session_ = std::make_unique<pavicom::Session>(*link_, options_, services);
  EXPECT_EQ(get("status"), pavicom::kResultFailed);
  EXPECT_EQ(result(), "PV-5501");
  bool logged_missing = false;
  for (const std::string& line : log_) {
    logged_missing |= line.rfind("ERROR Get Status: no model family for PV-5501 (", 0) == 0 &&
                      line.find("libkestrane.so") != std::string::npos;
  }
  EXPECT_TRUE(logged_missing) << log_text();
}

}  // namespace
