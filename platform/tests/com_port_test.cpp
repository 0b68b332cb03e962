/*
 * Checks how a serial port name turns into a number from 1 to 256 and how that port finds its host
 * device. The device comes from an environment variable first, then from the settings file in the
 * host folder, then from a numbered default.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/com_port.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::ScopedEnv;

TEST(ComPort, NamesAreCOMnInAnyCaseOrTheDeviceForm) {
  const struct {
    const char* name;
    int number;
  } cases[] = {
      {"COM1", 1},  {"com12", 12},  {"CoM3", 3},  {"\\\\.\\COM10", 10}, {"\\\\.\\com256", 256},
      {"COM0", 0},  {"COM257", 0},  {"COM01", 0}, {"COM", 0},           {"COM1a", 0},
      {" COM1", 0}, {"COM1 ", 0},   {"LPT1", 0},  {"\\\\.\\LPT1", 0},   {"", 0},
      {"COM-1", 0}, {"COM1000", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::com_port_number(c.name), c.number) << c.name;
}

TEST(ComPort, VariableThenSettingsThenTheSerialDevice) {
  testsupport::TempDir host;
  ScopedEnv host_dir("PVS_HOST_DIR", host.path());
  // A value of PVS_COM2 from outside would win over the com2 line below, so it is cleared here.
  ScopedEnv com2("PVS_COM2", std::nullopt);
  ScopedEnv com3("PVS_COM3", "/dev/pts/9");
  ScopedEnv com4("PVS_COM4", "");  // empty counts as unset
  host.write("Pavisto.ini", "[ports]\ncom2 = /dev/pts/4\nCOM3=/dev/pts/5\nCOM4=/dev/pts/6\n");

  EXPECT_EQ(platform::com_port_device("\\\\.\\com2"), "/dev/pts/4");
  EXPECT_EQ(platform::com_port_device("COM3"), "/dev/pts/9");
  EXPECT_EQ(platform::com_port_device("COM4"), "/dev/pts/6");
  // COM5 has no key in the file, so the default applies, counted from zero: port 5 gives ttyS4.
  EXPECT_EQ(platform::com_port_device("COM5"), "/dev/ttyS4");
  EXPECT_EQ(platform::com_port_device("LPT1"), "");

  host.write("Pavisto.ini", "[Ports]\nCOM2=/dev/pts/4\nFallback=0\n");
  EXPECT_EQ(platform::com_port_device("COM2"), "/dev/pts/4");
  EXPECT_EQ(platform::com_port_device("COM1"), "");
}

}  // namespace
