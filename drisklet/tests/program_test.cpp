// The program as a real process against simulated displays on pseudo-terminals (mapped as COM
// ports), through the real second display-control library, with the real clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "identification.h"
#include "sim/serial/pty_server.h"
#include "testsupport/run_process.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace {

// PVS_BIN_DIR is a string literal set by the build, so the tests run the binary of this build and
// not one found on the PATH.
const std::string kDrisklet = std::string(PVS_BIN_DIR) + "/drisklet";

// Every test gets its own host folder, data folder and displays. The environment variables set
// here are what lead the started process to them.
class ProgramTest : public testing::Test {
 protected:
  ProgramTest()
      : host_env_("PVS_HOST_DIR", host_.path()),
        data_env_("PVS_PROGRAMDATA", data_.path()) {
    // Only the mapped ports exist.
    host_.write("Pavisto.ini", "[Ports]\nFallback=0\n");
  }

  // A simulated display on port COM<n>, n = 1, 2, ...
  sim::serial::PtyServer& add_display() {
    displays_.push_back(std::make_unique<sim::serial::PtyServer>(
        sim::serial::DisplaySimulator(sim::serial::make_chain(1))));
    // The display is already in the list at this point, so its size is the port number: the first
    // display sets PVS_COM1, the second PVS_COM2.
    port_envs_.push_back(std::make_unique<testsupport::ScopedEnv>(
        "PVS_COM" + std::to_string(displays_.size()), displays_.back()->device_path()));
    return *displays_.back();
  }
  static std::vector<std::string> commands(sim::serial::PtyServer& display) {
    return display.with_simulator([](sim::serial::DisplaySimulator& s) { return s.commands(); });
  }
  // The outcome of a command is in the printed text, not in the exit status: runs that print 26 or
  // -1 are expected to exit with 0 as well.
  static std::string run(const std::vector<std::string>& args) {
    const testsupport::ProcessResult result = testsupport::run_process(kDrisklet, args);
    EXPECT_EQ(result.exit_status, 0);
    return result.out;
  }

  // Members are built in this order. The folders must stay above the environment entries, whose
  // initialisers read their paths.
  testsupport::TempDir host_, data_, files_;
  testsupport::ScopedEnv host_env_, data_env_;
  std::vector<std::unique_ptr<sim::serial::PtyServer>> displays_;
  std::vector<std::unique_ptr<testsupport::ScopedEnv>> port_envs_;
};

TEST_F(ProgramTest, CheckPrintsTheFirstPortThatAnswersAndNeverOpensTheNext) {
  sim::serial::PtyServer& first = add_display();
  add_display();
  sim::serial::PtyServer& third = add_display();
  first.with_simulator([](sim::serial::DisplaySimulator& s) {
    std::string error;
    s.add_fault(*sim::serial::parse_fault("INF1 0 error", &error));
  });
  // COM1 is asked but answers with an error, so the search moves on to COM2, prints its number and
  // stops there.
  EXPECT_EQ(run({"Check"}), "2\n");
  EXPECT_FALSE(commands(first).empty());
  EXPECT_TRUE(commands(third).empty());
  // The command word is case-sensitive: in lower case it is not taken as Check and prints 50.
  EXPECT_EQ(run({"check"}), "50\n");
}

TEST_F(ProgramTest, TextCommandsAndABinaryGetReachTheDisplay) {
  sim::serial::PtyServer& display = add_display();
  // The value fills four characters after the name, padded on the left. The Get below prints it
  // without the padding, after a line with the status.
  EXPECT_EQ(run({"Set", "1", "VLMP  30"}), "0\n");
  EXPECT_EQ(run({"Get", "1", "VLMP????"}), "0\n30\n");
  const std::string file = files_.file("identification.bin");
  EXPECT_EQ(run({"BIN", "1", file, "128", "0"}), "0\n");
  EXPECT_EQ(testsupport::read_file(file), drisklet_test::first_display_identification());
  // The length 6 is needed because the frame holds zero bytes, at which a plain C string would
  // end.
  EXPECT_EQ(commands(display).back(), std::string("\xAA\xF0\x01\x00\x00\x64", 6));
  EXPECT_FALSE(display.with_simulator(
      [](sim::serial::DisplaySimulator& s) { return s.chain().binary_display.has_value(); }));
}

TEST_F(ProgramTest, AnUnknownTypeLeavesBinaryModeAndPrints26) {
  sim::serial::PtyServer& display = add_display();
  EXPECT_EQ(run({"BIN", "1", files_.file("x.bin"), "99", "0"}), "26\n");
  const std::vector<std::string> received = commands(display);
  // The type is refused only after FIRM0000 has been sent, so the leave frame has to follow or the
  // display would stay in binary mode.
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], "FIRM0000");
  EXPECT_EQ(received[1], std::string("\xAA\xF0\x01\x00\x00\x64", 6));
  // A port without a device.
  EXPECT_EQ(run({"BIN", "7", files_.file("x.bin"), "83", "0"}), "-1\n");
}

}  // namespace
