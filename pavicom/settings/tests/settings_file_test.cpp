/*
 * Writes ini files into a temporary host folder and checks what the readers make of them,
 * including defaults, precedence between sections and missing files. The settings cases collect
 * the results of three readers in one AllSettings value and compare it as a whole; the input names
 * come from a separate file and reader.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <tuple>

#include "settings/input_names.h"
#include "settings/settings_file.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace {

class SettingsFile : public testing::Test {
 protected:
  testsupport::TempDir host_;
  // Declared after host_, whose path it needs, and so undone before that folder is removed.
  testsupport::ScopedEnv host_dir_{"PVS_HOST_DIR", host_.path()};
};

// Every key, as the three readers give them.
struct AllSettings {
  // The order of the fields matters: read() and the expected values in the cases fill them by
  // position.
  int open_timeout, wait_timeout, baud_rate, reply_timeout, retry;
  std::string log_folder;
  int folder_relative, max_size_mib;

  static AllSettings read() {
    const pavicom::LinkSettings link = pavicom::read_link_settings();
    const pavicom::HandleSettings handle = pavicom::read_handle_settings();
    const pavicom::LogSettings log = pavicom::read_log_settings();
    return {link.open_timeout, link.wait_timeout, link.baud_rate,      handle.reply_timeout,
            handle.retry,      log.folder,        log.folder_relative, log.max_size_mib};
  }
  // A field added above has to be added to both lists here, or a difference in it goes unnoticed.
  bool operator==(const AllSettings& o) const {
    return std::tie(open_timeout, wait_timeout, baud_rate, reply_timeout, retry, log_folder,
                    folder_relative, max_size_mib) ==
           std::tie(o.open_timeout, o.wait_timeout, o.baud_rate, o.reply_timeout, o.retry,
                    o.log_folder, o.folder_relative, o.max_size_mib);
  }
};

TEST_F(SettingsFile, ComKeysTakeCommonAsDefaultButBaudRateDoesNot) {
  // In "Common alone" OpenTimeout=5 replaces the default 60, while BaudRate=115200 in that section
  // is ignored and 9600 stays; a BaudRate under [COM] counts, as the next case shows with 38400.
  // Quotes around a folder name are dropped.
  const struct {
    const char* label;
    const char* file;  // nullptr: no Pavisto.ini
    AllSettings expected;
  } cases[] = {
      {"no file: the defaults", nullptr, {60, 20, 9600, 10, 3, "", 0, 5}},
      {"Common alone",
       "[Common]\nOpenTimeout=5\nWaitTimeout=7\nBaudRate=115200\nTimeout=2\nRetry=9\n",
       {5, 7, 9600, 2, 9, "", 0, 5}},
      {"COM wins over Common",
       "[Common]\nOpenTimeout=5\nWaitTimeout=7\nTimeout=2\nRetry=9\n"
       "[COM]\nOpenTimeout=6\nWaitTimeout=8\nBaudRate=38400\nTimeout=4\nRetry=1\n",
       {6, 8, 38400, 4, 1, "", 0, 5}},
      {"log keys",
       "[Log]\nFolder=\"logs here\"\nFolderRelative=2\nMaxSize=0\n",
       {60, 20, 9600, 10, 3, "logs here", 2, 0}},
  };
  // The cases share one host folder, so each replaces or removes the file the one before it left.
  for (const auto& c : cases) {
    if (c.file != nullptr) {
      host_.write("Pavisto.ini", c.file);  // read again on every call
    } else {
      ::unlink(host_.file("Pavisto.ini").c_str());
    }
    EXPECT_TRUE(AllSettings::read() == c.expected) << c.label;
  }
}

TEST_F(SettingsFile, InputNamesComeFromTheirOwnFile) {
  // No file exists yet; that gives empty names, not a failure.
  EXPECT_EQ(pavicom::read_input_names().name(10), "");
  // The second key is in lower case with blanks around '=', and is still found.
  host_.write("CommonASCIIinfo.ini",
              "[input]\nINPUT01=dvi_x\ninput10 = hdmi_a\nINPUT100=last\nINPUT5=x\n");
  const pavicom::InputNames names = pavicom::read_input_names();
  EXPECT_EQ(names.name(1), "dvi_x");
  EXPECT_EQ(names.name(10), "hdmi_a");
  EXPECT_EQ(names.name(100), "last");
  EXPECT_EQ(names.name(5), "");  // the key is INPUT05
  // 0 and 101 lie just outside the names 1 to 100 and give an empty name.
  EXPECT_EQ(names.name(0), "");
  EXPECT_EQ(names.name(101), "");
}

}  // namespace
