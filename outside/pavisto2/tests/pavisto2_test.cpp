// The library's calls against the simulated display on a pseudo-terminal, mapped as COM2.
#include <gtest/gtest.h>

#include <string>

#include "pavisto2/pavisto2.h"
#include "platform/serial_port.h"
#include "sim/serial/pty_server.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace {

// Baud code 6 from bit 24 up, the same value as PVSIF_OPTION_BAUD_38400; the lower bytes stay 0,
// so the ID, retry count and time-out are left unset.
constexpr unsigned kBaud38400 = 6u << 24;

class Pavisto2Test : public testing::Test {
 protected:
  Pavisto2Test()
      : server_(sim::serial::DisplaySimulator(sim::serial::make_chain(1))),
        host_env_("PVS_HOST_DIR", host_.path()),
        data_env_("PVS_PROGRAMDATA", data_.path()),
        port_env_("PVS_COM2", server_.device_path()) {
    // Only the mapped port exists.
    host_.write("Pavisto.ini", "[Ports]\nFallback=0\n");
  }

  // The order of declaration matters: the directories and the server are built before the
  // environment entries that need their paths, and are destroyed after them.
  testsupport::TempDir host_, data_;
  sim::serial::PtyServer server_;
  testsupport::ScopedEnv host_env_, data_env_, port_env_;
};

TEST_F(Pavisto2Test, SetsAndGetsReachTheDisplayAndRepliesFitTheCallersBuffer) {
  PAVISTO2_HANDLE handle = Pavisto2_OpenEx("COM2", "", "", kBaud38400, nullptr);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(Pavisto2_SetCommand(handle, "command", "VLMP  30", 0, 0, 0), 0);
  // Eight bytes hold the seven characters of "PV-5501" and the terminator exactly.
  char out[8] = "xxxxxxx";
  EXPECT_EQ(Pavisto2_GetCommand(handle, "Command:INF1????", out, sizeof out), 0);
  EXPECT_STREQ(out, "PV-5501");
  // min(length, 3 - 1) leaves two characters and the terminator; a reply cut to the buffer still
  // gives 0.
  char small[3] = "xx";
  EXPECT_EQ(Pavisto2_GetCommand(handle, "Command:INF1????", small, sizeof small), 0);
  EXPECT_STREQ(small, "PV");
  EXPECT_EQ(Pavisto2_GetCommand(handle, "Command:INF1????", nullptr, 8), PAVISTO2_BAD_ARGUMENT);
  EXPECT_EQ(Pavisto2_GetCommand(handle, "Command:INF1????", out, 0), PAVISTO2_BAD_ARGUMENT);
  EXPECT_EQ(Pavisto2_Close(handle), 1);
  // The first close took the address out of the handle list, so the second finds no handle there.
  EXPECT_EQ(Pavisto2_Close(handle), 0);
  EXPECT_EQ(server_.with_simulator(
                [](sim::serial::DisplaySimulator& s) { return s.chain().displays[0].numbers.at("VLMP"); }),
            30);

  // Adds time-out 3 in bits 16 to 23 and retry count 2 in bits 8 to 15, which the first handle
  // left to the settings.
  PAVISTO2_HANDLE checked = Pavisto2_Open("COM2", kBaud38400 | (3u << 16) | (2u << 8));
  ASSERT_NE(checked, nullptr);
  EXPECT_EQ(Pavisto2_GetCommand(checked, "Command:VLMP????", out, sizeof out), 0);
  EXPECT_STREQ(out, "30");
  EXPECT_EQ(Pavisto2_Close(checked), 1);
}

TEST_F(Pavisto2Test, AfterFirm0000ThePortIsLetGoButItsLockStaysWithTheHandle) {
  // Another handle tries the lock once and does not wait.
  host_.write("Pavisto.ini", "[Ports]\nFallback=0\n[Common]\nOpenTimeout=0\n");
  // Probes the device by its path, apart from the port's lock, so that the test can tell an open
  // port from a lock that is merely held.
  const auto device_opens = [this] {
    return platform::open_serial_port(server_.device_path(), 38400).port != nullptr;
  };
  PAVISTO2_HANDLE handle = Pavisto2_OpenEx("COM2", "", "", kBaud38400, nullptr);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(Pavisto2_SetCommand(handle, "command", "VLMP  30", 0, 0, 0), 0);
  EXPECT_FALSE(device_opens()) << "the handle keeps its port between commands";
  EXPECT_EQ(Pavisto2_SetCommand(handle, "command", "FIRM0000", 0, 0, 0), 0);
  EXPECT_TRUE(device_opens()) << "the port is let go for the binary protocol";
  EXPECT_EQ(Pavisto2_OpenEx("COM2", "", "", kBaud38400, nullptr), nullptr)
      << "the port's lock is still held";
  EXPECT_EQ(Pavisto2_Close(handle), 1);
  PAVISTO2_HANDLE next = Pavisto2_OpenEx("COM2", "", "", kBaud38400, nullptr);
  EXPECT_NE(next, nullptr) << "closing the handle frees the lock";
  EXPECT_EQ(Pavisto2_Close(next), 1);
}

TEST_F(Pavisto2Test, ListsTheComPortsOnly) {
  int* ports = reinterpret_cast<int*>(&ports);
  ASSERT_EQ(Pavisto2_GetInterfaceList("COM", nullptr, &ports), 1);
  ASSERT_NE(ports, nullptr);
  EXPECT_EQ(ports[0], 2);
  EXPECT_EQ(Pavisto2_ReleaseInterfaceList("COM", ports), 0);
  // ports still holds the released, non-null address here, so the null check below shows that the
  // call cleared it even for a kind it refuses.
  EXPECT_EQ(Pavisto2_GetInterfaceList("LPT", nullptr, &ports), 0);
  EXPECT_EQ(ports, nullptr);
  // With nowhere to put the array the call gives 0 at once, although a port is there.
  EXPECT_EQ(Pavisto2_GetInterfaceList("COM", nullptr, nullptr), 0);
  EXPECT_EQ(Pavisto2_ReleaseInterfaceList("COM", nullptr), 0);
}

}  // namespace
