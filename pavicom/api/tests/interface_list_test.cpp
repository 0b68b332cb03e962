// The port listing finds the ports the COM mapping names, and nothing else.
#include <gtest/gtest.h>

#include <vector>

#include "exports_fixture.h"

namespace {

using pavicom_test::ExportsOverPty;

class InterfaceList : public ExportsOverPty {};

TEST_F(InterfaceList, FindsTheMappedPortsThatAreThere) {
  sim::serial::PtyServer second(sim::serial::DisplaySimulator(sim::serial::make_chain(1)));
  const testsupport::ScopedEnv com12("PVS_COM12", second.device_path());
  const testsupport::ScopedEnv com5("PVS_COM5", host_.file("no-such-device"));
  int* ports = reinterpret_cast<int*>(1);
  ASSERT_EQ(PVSIF_GetInterfaceList(nullptr, &ports), 2);
  ASSERT_NE(ports, nullptr);
  EXPECT_EQ(std::vector<int>(ports, ports + 2), (std::vector<int>{1, 12}));
  PVSIF_ReleaseInterfaceList(ports);
  EXPECT_TRUE(logged("[GetIF] Found 2 interfaces.")) << log_file();
  EXPECT_TRUE(logged("[ReleaseIF] released."));

  // A port held by a handle is there too.
  PVSIF_HANDLE handle = PVSIF_Open("COM12", PVSIF_OPTION_SKIP_DRAIN);
  char out[PVSIF_RESULT_SIZE];
  EXPECT_EQ(PVSIF_GetCommand(handle, "power", out), PVSIF_OK);
  EXPECT_EQ(PVSIF_GetInterfaceList(nullptr, nullptr), 2);  // counted, nowhere to put a list
  PVSIF_Close(handle);
}

TEST_F(InterfaceList, IsEmptyWhenNoPortIsThere) {
  const testsupport::ScopedEnv no_com1("PVS_COM1", std::nullopt);
  int* ports = reinterpret_cast<int*>(1);
  EXPECT_EQ(PVSIF_GetInterfaceList(nullptr, &ports), 0);
  EXPECT_EQ(ports, nullptr);
  PVSIF_ReleaseInterfaceList(nullptr);
}

}  // namespace
