// A program in C, built as C, drives the simulated display through the library.
#include <gtest/gtest.h>

#include "exports_fixture.h"
#include "testsupport/run_process.h"

namespace {

using pavicom_test::ExportsOverPty;

class CProgram : public ExportsOverPty {};

TEST_F(CProgram, DrivesTheDisplayEndToEnd) {
  // The program runs as its own process and finds the display through the fixture's environment
  // variables.
  const auto run = testsupport::run_process(PVS_C_CLIENT, {"COM1"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out,
            "ports: 1\n"
            "get model: 0 PV-5501\n"
            "set bright 20: 0\n"
            "get bright: 0 20\n"
            "set power 2: 6\n"
            "set pippos 100,100: 0\n"
            "get pippos: 0 100,100\n"
            "get status: 0 PV-5501,1,1,1920,1080,1920x1080,OK\n"
            "close: 1\n"
            "close again: 0\n");
  // The port list is printed before the open, so it appears even when the open fails. Only COM1 is
  // mapped and the fallback is off, hence the single port.
  EXPECT_EQ(testsupport::run_process(PVS_C_CLIENT, {"LPT1"}).out, "ports: 1\nopen LPT1: failed\n");
}

}  // namespace
