// Which port names open a handle, and which lock each takes: every spelling of one port shares
// its lock (the lock of the port's device); a name no port answers to fails its commands as a
// missing port.
#include <gtest/gtest.h>

#include <string>

#include "exports_fixture.h"

namespace {

using pavicom_test::ExportsOverPty;

class PortNames : public ExportsOverPty {
 protected:
  PortNames() {
    // One attempt at a held lock, without waiting.
    host_.write("Pavisto.ini", "[COM]\r\nTimeout=1\r\nOpenTimeout=0\r\n[Ports]\r\nFallback=0\r\n"
                               "[Log]\r\nFolder=" + host_.file("log") + "\r\n");
  }
};

TEST_F(PortNames, EverySpellingOfAPortSharesItsLockAndReachesIt) {
  PVSIF_HANDLE held = PVSIF_Open("COM1", PVSIF_OPTION_SKIP_DRAIN);
  ASSERT_NE(held, nullptr);
  for (const char* name : {"com1", "\\\\.\\COM1", "\\\\.\\com1"}) {
    EXPECT_EQ(PVSIF_Open(name, 0), nullptr) << name;  // COM1's lock is held
  }
  EXPECT_EQ(PVSIF_Close(held), 1);

  PVSIF_HANDLE device_form = PVSIF_Open("\\\\.\\com1", PVSIF_OPTION_SKIP_DRAIN);
  ASSERT_NE(device_form, nullptr);
  EXPECT_EQ(get(device_form, "power"), PVSIF_OK);
  EXPECT_EQ(out_, "1");
  EXPECT_EQ(PVSIF_Open("COM1", 0), nullptr);
  EXPECT_EQ(PVSIF_Close(device_form), 1);
}

TEST_F(PortNames, ANameNoPortAnswersToMakesNoLockAndCannotOpen) {
  for (const char* name : {"COM0", "COM257", "COM1x", "COM99999999999", "com01"}) {
    PVSIF_HANDLE handle = PVSIF_Open(name, 0);
    ASSERT_NE(handle, nullptr) << name;  // as for a missing port: the open gives a handle
    EXPECT_EQ(get(handle, "power"), PVSIF_CANNOT_OPEN) << name;
    EXPECT_EQ(PVSIF_Close(handle), 1) << name;
  }
  EXPECT_TRUE(logged("[Get] Cannot open (COM99999999999)")) << log_file();
  EXPECT_EQ(PVSIF_Open("\\\\.\\LPT1", 0), nullptr);
  EXPECT_TRUE(logged("[Open] Invalid Interface(\\\\.\\LPT1)"));
}

}  // namespace
