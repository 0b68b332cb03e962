#include <gtest/gtest.h>

#include <string>

#include "settings/input_names.h"
#include "settings/settings_file.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace {

class SettingsFile : public testing::Test {
 protected:
  testsupport::TempDir host_;
  testsupport::ScopedEnv host_dir_{"PVS_HOST_DIR", host_.path()};
};

TEST_F(SettingsFile, WithoutAFileTheDefaultsHold) {
  const pavicom::LinkSettings link = pavicom::read_link_settings();
  EXPECT_EQ(link.open_timeout, 60);
  EXPECT_EQ(link.wait_timeout, 20);
  EXPECT_EQ(link.baud_rate, 9600);
  const pavicom::HandleSettings handle = pavicom::read_handle_settings();
  EXPECT_EQ(handle.reply_timeout, 10);
  EXPECT_EQ(handle.retry, 3);
  const pavicom::LogSettings log = pavicom::read_log_settings();
  EXPECT_EQ(log.folder, "");
  EXPECT_EQ(log.folder_relative, 0);
  EXPECT_EQ(log.max_size_mib, 5);
}

TEST_F(SettingsFile, ComKeysTakeCommonAsDefaultButBaudRateDoesNot) {
  host_.write("Pavisto.ini",
              "[Common]\nOpenTimeout=5\nWaitTimeout=7\nBaudRate=115200\nTimeout=2\nRetry=9\n"
              "[COM]\nWaitTimeout=8\nRetry=1\n"
              "[Log]\nFolder=\"logs here\"\nFolderRelative=2\nMaxSize=0\n");
  const pavicom::LinkSettings link = pavicom::read_link_settings();
  EXPECT_EQ(link.open_timeout, 5);   // from Common
  EXPECT_EQ(link.wait_timeout, 8);   // COM wins
  EXPECT_EQ(link.baud_rate, 9600);   // never from Common
  const pavicom::HandleSettings handle = pavicom::read_handle_settings();
  EXPECT_EQ(handle.reply_timeout, 2);
  EXPECT_EQ(handle.retry, 1);
  const pavicom::LogSettings log = pavicom::read_log_settings();
  EXPECT_EQ(log.folder, "logs here");
  EXPECT_EQ(log.folder_relative, 2);
  EXPECT_EQ(log.max_size_mib, 0);

  host_.write("Pavisto.ini", "[COM]\nBaudRate=38400\n");  // read again on every call
  EXPECT_EQ(pavicom::read_link_settings().baud_rate, 38400);
}

TEST_F(SettingsFile, InputNamesComeFromTheirOwnFile) {
  EXPECT_EQ(pavicom::read_input_names().name(10), "");
  host_.write("CommonASCIIinfo.ini", "[input]\nINPUT01=dvi_x\ninput10 = hdmi_a\nINPUT100=last\nINPUT5=x\n");
  const pavicom::InputNames names = pavicom::read_input_names();
  EXPECT_EQ(names.name(1), "dvi_x");
  EXPECT_EQ(names.name(10), "hdmi_a");
  EXPECT_EQ(names.name(100), "last");
  EXPECT_EQ(names.name(5), "");  // the key is INPUT05
  EXPECT_EQ(names.name(0), "");
  EXPECT_EQ(names.name(101), "");
}

}  // namespace
