// Programs started beside the run: the serial display simulator as it answers on its line, and
// programs that end on their own, fail to start or will not stop.
#include <gtest/gtest.h>

#include <string>

#include "devices/background_process.h"
#include "platform/serial_port.h"
#include "testsupport/temp_dir.h"

namespace {

using std::chrono::milliseconds;

TEST(BackgroundProcess, RunsTheSimulatorUntilStopped) {
  testsupport::TempDir dir;
  calibrate::BackgroundProcess dispsim(std::string(PVS_BIN_DIR) + "/dispsim",
                                       {"--traffic", dir.file("traffic.txt")}, dir.file("dispsim.log"));
  ASSERT_TRUE(dispsim.started()) << dispsim.error();
  const std::optional<std::string> device = dispsim.read_line(milliseconds(5000));
  ASSERT_TRUE(device.has_value());
  platform::SerialOpenResult opened = platform::open_serial_port(*device, 9600);
  ASSERT_TRUE(opened.port) << *device;
  opened.port->set_timeouts({milliseconds(0), milliseconds(500), milliseconds(0), milliseconds(100)});
  const std::string query = "POWR????\r\n";
  ASSERT_EQ(opened.port->write(query.data(), query.size()), query.size());
  char reply[3] = {};
  ASSERT_EQ(opened.port->read(reply, sizeof reply), sizeof reply);
  EXPECT_EQ(std::string(reply, 3), "1\r\n");
  opened.port.reset();

  EXPECT_EQ(dispsim.stop(), 0);  // it ends cleanly on SIGTERM and writes its traffic
  EXPECT_NE(testsupport::read_file(dir.file("traffic.txt")).find("< POWR????"), std::string::npos);
  EXPECT_EQ(dispsim.stop(), 0);
}

TEST(BackgroundProcess, TellsHowItEnded) {
  testsupport::TempDir dir;
  {
    calibrate::BackgroundProcess quick("/bin/sh", {"-c", "echo out; echo err >&2; exit 3"}, dir.file("err.txt"));
    EXPECT_EQ(quick.read_line(milliseconds(5000)), std::optional<std::string>("out"));
    EXPECT_EQ(quick.read_line(milliseconds(5000)), std::nullopt);  // the output ended
    EXPECT_EQ(quick.stop(), 3);
    EXPECT_EQ(testsupport::read_file(dir.file("err.txt")), "err\n");
  }
  calibrate::BackgroundProcess missing(dir.file("no-such-program"), {}, dir.file("err.txt"));
  EXPECT_FALSE(missing.started());
  EXPECT_EQ(missing.error(), "cannot start " + dir.file("no-such-program") + ": No such file or directory");
  EXPECT_EQ(missing.stop(), -1);

  // One that ignores SIGTERM is killed after the grace period.
  calibrate::BackgroundProcess stubborn("/bin/sh", {"-c", "trap '' TERM; echo ready; while :; do sleep 1; done"},
                                        dir.file("err.txt"));
  ASSERT_EQ(stubborn.read_line(milliseconds(5000)), std::optional<std::string>("ready"));
  EXPECT_EQ(stubborn.stop(milliseconds(200)), 128 + SIGKILL);
}

}  // namespace
