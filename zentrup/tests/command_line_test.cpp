#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "driver_fixture.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::file_exists;
using testsupport::list_dir;
using testsupport::read_file;
using zentrup_test::Driver;

TEST(CommandLine, NoModePrintsMinus9999Only) {
  Driver driver;
  const auto r = driver.run({});
  EXPECT_EQ(r.process.out, "\nResultCode\n-9999\n");
  EXPECT_EQ(r.process.exit_status, 0);
}

TEST(CommandLine, UnknownModesTouchNothing) {
  Driver driver;
  driver.work().write("TargetInfomation.txt", zentrup_test::srgb_target_info());
  for (const char* mode : {"0", "7", "abc", "-1"}) {
    const auto r = driver.run({mode, driver.work().path()});
    EXPECT_EQ(r.process.out, "\nResultCode\n-9998\n") << mode;
    EXPECT_EQ(r.process.exit_status, 0);
  }
  EXPECT_EQ(list_dir(driver.work().path()), std::vector<std::string>{"TargetInfomation.txt"});
}

TEST(CommandLine, MissingArgumentsStillGiveAResultBlock) {
  Driver driver;
  EXPECT_EQ(driver.run({"1"}).result, "-10001");
  EXPECT_EQ(driver.run({"2"}).result, "-20001");
  EXPECT_EQ(driver.run({"3"}).result, "-30011");
  EXPECT_EQ(driver.run({"5"}).result, "-50001");
  EXPECT_EQ(driver.run({"6"}).result, "-60001");
}

TEST(Mode1, CustomPrimariesWriteBothTables) {
  Driver driver;
  driver.work().write("TargetInfomation.txt", zentrup_test::srgb_target_info());
  const auto r = driver.run({"1", driver.work().path()});
  ASSERT_EQ(r.result, "0");
  EXPECT_EQ(r.process.exit_status, 0);
  const std::string targets = read_file(driver.work().file("Target3D.txt"));
  const std::string evals = read_file(driver.work().file("TargetEva.txt"));
  EXPECT_EQ(std::count(targets.begin(), targets.end(), '\n'), 4913);
  EXPECT_EQ(std::count(evals.begin(), evals.end(), '\n'), 69);
  // Entry 4912 is the white of 100 cd/m2 at the stored white chromaticity.
  const std::string last = targets.substr(targets.rfind('\n', targets.size() - 2) + 1);
  double x = 0, y = 0, z = 0;
  ASSERT_EQ(std::sscanf(last.c_str(), "%lf,%lf,%lf", &x, &y, &z), 3);
  const double xw = static_cast<int>(0.3127 * 4096 + 0.5) / 4096.0;
  const double yw = static_cast<int>(0.3290 * 4096 + 0.5) / 4096.0;
  EXPECT_NEAR(x, xw * 100 / yw, 5e-7);
  EXPECT_NEAR(y, 100.0, 5e-7);
  EXPECT_NEAR(z, (1 - xw - yw) * 100 / yw, 5e-7);
  EXPECT_EQ(evals.substr(evals.rfind('\n', evals.size() - 2) + 1), last);
}

TEST(Mode1, FailureCodes) {
  Driver driver;
  EXPECT_EQ(driver.mode(1), -10001);
  driver.work().write("TargetInfomation.txt", zentrup_test::srgb_target_info(9));
  EXPECT_EQ(driver.mode(1), -116);  // the library's entry check, passed through
  driver.work().write("TargetInfomation.txt", zentrup_test::srgb_target_info(14));
  EXPECT_EQ(driver.mode(1), -144);  // standard space: the data folder has no settings file
  driver.work().write("TargetInfomation.txt", zentrup_test::srgb_target_info());
  // Too little room for the 4913 lines (a file-size limit, as `ulimit -f` sets): the write
  // fails with the mode's code, the driver is not ended by the limit's signal, and no
  // temporary file is left behind.
  const auto r = driver.run({"1", driver.work().path()}, {/*file_size_limit=*/50000});
  EXPECT_EQ(r.result, "-10003");
  EXPECT_EQ(r.process.exit_status, 0);
  EXPECT_EQ(list_dir(driver.work().path()), std::vector<std::string>{"TargetInfomation.txt"});
  // An output the user has made read-only is never replaced: the file's create code.
  driver.work().write("TargetEva.txt", "mine\n");
  std::filesystem::permissions(driver.work().file("TargetEva.txt"), std::filesystem::perms::owner_read);
  EXPECT_EQ(driver.run({"1", driver.work().path()}).result, "-10004");
  EXPECT_EQ(read_file(driver.work().file("TargetEva.txt")), "mine\n");
  EXPECT_EQ(std::filesystem::status(driver.work().file("TargetEva.txt")).permissions(),
            std::filesystem::perms::owner_read);
  // An overlong working folder names no file.
  EXPECT_EQ(driver.run({"1", driver.work().path() + "/" + std::string(600, 'x')}).result, "-10001");
}

}  // namespace
