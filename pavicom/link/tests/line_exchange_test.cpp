// The line-protocol exchanges against the simulated display over a pseudo-terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link_fixture.h"

namespace {

using pavicom_test::LinkOverPty;
using namespace std::chrono_literals;

class LineExchange : public LinkOverPty {};

TEST_F(LineExchange, AckClassifiesEveryReply) {
  struct Case {
    std::string fault;  // acting on the set "POWR   0"; empty: none
    int result;
    int status;
    int locked;
    int got_reply;
    std::string log;  // a line that must be in the log; empty: none
  };
  const std::vector<Case> cases = {
      {"", 1, 0, 0, 1, "Trace [Recv] OK"},
      {"reply >OK", 1, 0, 0, 1, ""},
      {"reply >ok done", 1, 0, 0, 1, ""},
      {"error", 0, 1, 0, 1, "ERROR Received ERROR reply(ERR)."},
      {"errortext", 0, 1, 0, 1, "ERROR Received ERROR reply(>error)."},
      {"locked", 0, 2, 1, 1, "ERROR Received LOCKED reply(LOCKED)."},
      {"unselected", 0, 3, 1, 1, "ERROR Received UNSELECTED reply(UNSELECTED)."},
      {"timeout", 0, 0, 0, 1, "ERROR Received TIMEOUT reply(TIMEOUT)."},
      {"reply ok", 0, 0, 0, 1, "ERROR Received unknown reply(ok)."},
      {"reply NAK", 0, 0, 0, 1, "ERROR Received unknown reply(NAK)."},
      {"silence", 0, 0, 0, 0, "ERROR Timeout..."},
      {"wait", 1, 0, 0, 1, "Trace [Recv] WAIT"},
      {"nolf", 1, 0, 0, 1, ""},                   // "OK" CR, then silence: still a line
      {"garbage \\xff\\xfe\\x01", 1, 0, 0, 1, "Trace [Recv] OK"},
      {"split 1 5", 1, 0, 0, 1, "Trace [Recv] OK"},  // a pause within one read: one line
      {"trailing EXTRA|MORE", 1, 0, 0, 1, "Trace [Recv:Skip] MORE"},
      // Last, since the rest of the reply comes after the exchange has ended.
      {"split 1 300", 0, 0, 0, 1, "ERROR Received unknown reply(O)."},  // past it: two
  };
  for (const Case& c : cases) {
    log_.clear();
    auto link = line_link();
    if (!c.fault.empty()) fault("POWR 1 " + c.fault);
    const pavicom::ExchangeOutcome outcome = link->ExchangeAck("POWR   0\r\n", 1);
    EXPECT_EQ(outcome.ok, c.result == 1) << c.fault << "\n" << log_text();
    EXPECT_EQ(outcome.status, c.status) << c.fault;
    EXPECT_EQ(outcome.locked, c.locked == 1) << c.fault;
    EXPECT_EQ(outcome.gotReply, c.got_reply == 1) << c.fault;
    EXPECT_FALSE(outcome.cancelled) << c.fault;
    EXPECT_TRUE(log_.size() >= 1 && log_[0] == "Trace [Send] POWR   0") << log_text();
    if (!c.log.empty()) {
      EXPECT_TRUE(logged(c.log)) << c.fault << "\n" << log_text();
    }
    server_.with_simulator([](sim::serial::DisplaySimulator& s) { s.clear_faults(); });
  }
}

TEST_F(LineExchange, BusyIsSentAgainASecondLaterUpToItsLimit) {
  auto link = line_link();
  fault("POWR 30 busy");
  EXPECT_TRUE(link->ExchangeAck("POWR   0\r\n", 1).ok) << log_text();
  EXPECT_EQ(clock_.slept(), 30s);
  EXPECT_EQ(received().size(), 31u);  // the first send and 30 re-sends, the same bytes
  EXPECT_EQ(received().back(), "POWR   0");

  // The 31st busy reply of one exchange is an error reply.
  log_.clear();
  fault("POWR 31 busy");
  const pavicom::ExchangeOutcome outcome = link->ExchangeAck("POWR   1\r\n", 1);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.status, pavicom::kReplyError);
  EXPECT_EQ(clock_.slept(), 60s);
  EXPECT_TRUE(logged("ERROR Received ERROR reply(>error:busy).")) << log_text();
  EXPECT_EQ(received().size(), 62u);
}

TEST_F(LineExchange, WaitStretchesTheSilenceAllowedAfterIt) {
  // A reply time-out of 1 s allows about 80 ms of silence here; the WAIT grants 2 x 5 s,
  // about 400 ms, and the answer comes 200 ms after it.
  wait_timeout_ = 5;
  {
    auto patient = line_link(0, 1);
    fault("POWR 1 wait 1 200");
    EXPECT_TRUE(patient->ExchangeAck("POWR   0\r\n", 1).ok) << log_text();
  }

  wait_timeout_ = 0;  // now a WAIT grants no more than the reply time-out
  auto impatient = line_link(0, 1);
  fault("POWR 1 wait 1 200");
  const pavicom::ExchangeOutcome outcome = impatient->ExchangeAck("POWR   0\r\n", 1);
  EXPECT_FALSE(outcome.ok);
  EXPECT_FALSE(outcome.gotReply);
  EXPECT_TRUE(logged("ERROR Timeout...")) << log_text();
}

TEST_F(LineExchange, AReplyThatComesAfterATimeOutNeverAnswersTheNextCommand) {
  // A reply time-out of 3 s allows about 240 ms of silence here, and so does the WAIT
  // (WaitTimeout 0); the power comes 400 ms after the WAIT, when the query has given up.
  wait_timeout_ = 0;
  for (const int skip_drain : {0, 1}) {
    log_.clear();
    auto link = line_link(skip_drain);
    fault("POWR 1 wait 1 400");
    EXPECT_FALSE(link->ExchangeValue("POWR????\r\n", 1, 1).ok);
    const pavicom::ExchangeOutcome next = link->ExchangeValue("VLMP????\r\n", 1, 1);
    EXPECT_TRUE(next.ok) << log_text();
    EXPECT_EQ(next.text, "50") << log_text();
    EXPECT_TRUE(logged("Trace [Recv:Skip] 1")) << log_text();
  }
}

TEST_F(LineExchange, CancelEndsASilentExchangeAfterOneReadAttempt) {
  // A reply time-out of 60 s allows 120 read attempts, 4.9 s of silence here; the cancel flag
  // ends the exchange after the first, about 40 ms.
  auto link = line_link(0, 60);
  const int cancel = 1;
  link->set_cancel_flag(&cancel);
  fault("POWR 1 silence");
  const auto start = std::chrono::steady_clock::now();
  const pavicom::ExchangeOutcome outcome = link->ExchangeAck("POWR   0\r\n", 1);
  EXPECT_FALSE(outcome.ok);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_TRUE(logged("Trace User's cancel."));
  EXPECT_FALSE(logged("ERROR Timeout..."));
}

TEST_F(LineExchange, ValueIsTheLineUnlessItIsAStatus) {
  struct Case {
    std::string command;
    std::string fault;
    int classify;
    int result;
    int status;
    std::string value;
  };
  const std::vector<Case> cases = {
      {"VLMP????", "", 1, 1, 0, "50"},
      {"VLMP????", "reply OK", 1, 1, 0, "OK"},            // "OK" is a value here
      {"VLMP????", "reply ERRATIC", 1, 0, 1, "?"},       // "ERR" as its first three characters
      {"VLMP????", "reply ER", 1, 1, 0, "ER"},
      {"VLMP????", "error", 0, 1, 0, "ERR"},             // no classification: any line
      {"VLMP????", "high 1", 1, 1, 0, "5"},              // cut at the byte from 0x80 up
      {"VLMP????", "wait 2", 1, 1, 0, "50"},
      {"VLMP????", "busy", 1, 1, 0, "50"},
      {"VLMP????", "locked", 1, 0, 2, "?"},
      {"VLMP????", "silence", 1, 0, 0, "?"},
      // A line longer than its buffer is one failed reply, never a value cut short.
      {"INF1????", "reply " + std::string(300, 'm'), 1, 0, 0, "?"},
  };
  for (const Case& c : cases) {
    auto link = line_link();
    if (!c.fault.empty()) fault("* 1 " + c.fault);
    const pavicom::ExchangeOutcome outcome = link->ExchangeValue(c.command + "\r\n", 1, c.classify);
    EXPECT_EQ(outcome.ok, c.result == 1) << c.fault;
    EXPECT_EQ(outcome.status, c.status) << c.fault;
    EXPECT_EQ(outcome.text, c.value) << c.fault;
    server_.with_simulator([](sim::serial::DisplaySimulator& s) { s.clear_faults(); });
  }
}

TEST_F(LineExchange, LinesAreJoinedUntilOk) {
  auto link = line_link();
  pavicom::ExchangeOutcome outcome = link->ExchangeLines("DIAG????\r\n");
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.text, "MODEL PV-5501\tSERIAL 550100001\tFIRMWARE R1.02\tPOWER 1");

  fault("DIAG 1 reply part one\\r\\nWAIT\\r\\nLOCKED");
  outcome = link->ExchangeLines("DIAG????\r\n");
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.text, "part one");
  EXPECT_TRUE(outcome.locked);
  EXPECT_EQ(outcome.status, pavicom::kReplyLocked);

  fault("DIAG 1 reply part\\r\\nmore");  // never ends with OK
  outcome = link->ExchangeLines("DIAG????\r\n");
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.text, "part\tmore");
  EXPECT_TRUE(logged("ERROR Timeout..."));
}

TEST_F(LineExchange, LinesThatWouldOverflowTheResultAreDroppedAndTheExchangeFails) {
  auto link = line_link();
  // 60 lines of 250 characters: 15060 bytes joined, more than the 12000 of a result.
  std::string many;
  for (int k = 0; k < 60; ++k) many += std::string(250, static_cast<char>('a' + k % 26)) + "\\r\\n";
  fault("DIAG 1 reply " + many + "OK");
  const pavicom::ExchangeOutcome outcome = link->ExchangeLines("DIAG????\r\n");
  const std::string& text = outcome.text;
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(text.size(), 47u * 251u - 1u);  // the whole lines that fit in 11999 bytes
  EXPECT_EQ(text.substr(text.size() - 250), std::string(250, static_cast<char>('a' + 46 % 26)));
  EXPECT_TRUE(logged("ERROR Multi-line reply longer than 11999 bytes; the rest is dropped."));
  EXPECT_TRUE(outcome.gotReply);
  EXPECT_EQ(outcome.status, pavicom::kReplyNone);
}

TEST_F(LineExchange, TrailingLinesAreDrainedUnlessSkipDrainIsSet) {
  {
    auto link = line_link(0);
    fault("POWR 1 trailing LATE");
    EXPECT_TRUE(link->ExchangeAck("POWR   0\r\n", 1).ok);
    EXPECT_TRUE(logged("Trace [Recv:Skip] LATE"));
    std::string rest;
    EXPECT_EQ(link->ReadLine(rest), 0u);
  }
  log_.clear();
  auto link = line_link(1);
  fault("POWR 1 trailing LATE");
  EXPECT_TRUE(link->ExchangeAck("POWR   0\r\n", 1).ok);
  EXPECT_FALSE(logged("Trace [Recv:Skip] LATE"));
  std::string rest;
  EXPECT_GT(link->ReadLine(rest), 0u);
  EXPECT_EQ(rest, "LATE\r");
}

class IdCollection : public LinkOverPty {
 protected:
  IdCollection() : LinkOverPty(3) {}
};

TEST_F(IdCollection, AssignsAndCollectsTheChainInBothModes) {
  auto link = line_link();
  pavicom::ExchangeOutcome outcome = link->CollectIds("IDST001+\r\n", 1);
  EXPECT_TRUE(outcome.ok) << log_text();
  EXPECT_EQ(outcome.text, "1,2,3");
  EXPECT_EQ(outcome.status, pavicom::kReplyNone);
  outcome = link->CollectIds("IDST???+\r\n", 0);
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.text, "1,2,3");
  EXPECT_FALSE(logged("ERROR Timeout..."));  // running out of lines is the normal end
}

TEST_F(IdCollection, ParsesEachLineByTheModeAndStopsAtAnEndingReply) {
  struct Case {
    std::string reply;
    int collect;
    int result;
    std::string list;
    int no_error;
  };
  const std::vector<Case> cases = {
      {"ID:003\\r\\nxx 003\\r\\nID:005", 1, 1, "3,5", 1},
      {"ID:003\\r\\n003\\r\\n7", 0, 1, "3,3,0", 1},
      {"OK 001\\r\\nWAIT\\r\\nOK 002", 1, 1, "1,2", 1},
      {"OK 001\\r\\nERR\\r\\nOK 002", 1, 0, "1", 0},       // an error ends it and fails it
      {"OK 001\\r\\nLOCKED\\r\\nOK 002", 1, 1, "1", 1},    // LOCKED ends it; the IDs stand
      {"LOCKED", 1, 0, "", 1},
  };
  for (const Case& c : cases) {
    auto link = line_link();
    fault("IDST 1 reply " + c.reply);
    const pavicom::ExchangeOutcome outcome = link->CollectIds("IDST001+\r\n", c.collect);
    EXPECT_EQ(outcome.ok, c.result == 1) << c.reply;
    EXPECT_EQ(outcome.text, c.list) << c.reply;
    EXPECT_EQ(outcome.status != pavicom::kReplyError, c.no_error == 1) << c.reply;
  }
}

}  // namespace
