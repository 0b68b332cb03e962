#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kestrane/kestrane.h"
#include "model_table.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace {

TEST(ModelTable, GivesTheFamilyInTheHighHalfOfTheCode) {
  const std::string table =
      "[Families]\r\nPV-5501=7\r\npj-wx4000 = 100\r\nBig=65535\r\nHuge=65536\r\nWord=seven\r\n"
      "Empty=\r\nNegative=-3\r\n[Other]\r\nXX-1=5\r\n";
  struct Case {
    std::string model;
    std::optional<unsigned int> code;
  };
  const std::vector<Case> cases = {
      {"PV-5501", 7u << 16},      {"PJ-WX4000", 100u << 16},  // names without regard to case
      {"Big", 0xFFFF0000u},       {"Huge", std::nullopt},     {"Word", std::nullopt},
      {"Empty", std::nullopt},    {"Negative", std::nullopt}, {"XX-1", std::nullopt},
      {"PV-550", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(kestrane::model_code(table, c.model), c.code) << c.model;
}

TEST(ModelTable, TheExportReadsTheHostFoldersTableAndNeverFailsHard) {
  testsupport::TempDir dir;
  testsupport::ScopedEnv host("PVS_HOST_DIR", dir.path());
  unsigned int code = 99;
  // No table in the host folder: the built-in one knows the simulator's default models.
  struct Case {
    const char* model;
    int found;
    unsigned int family;
  };
  const std::vector<Case> built_in = {
      {"PV-5501", 1, 7},  {"PJ-WX4000", 1, 100}, {"LPNL5500", 1, 6}, {"TV55M800", 1, 8},
      {"SI-3200", 1, 20}, {"vk-7500", 1, 25},    {"PV-0015", 0, 0},
  };
  for (const Case& c : built_in) {
    code = 99;
    EXPECT_EQ(KestraneModelCode(c.model, &code), c.found) << c.model;
    EXPECT_EQ(code, c.family << 16) << c.model;
  }
  // A table of the host's replaces the built-in one, also where it lacks a model.
  dir.write(kestrane::kTableFile, "[Families]\nPV-5501=15\n");
  EXPECT_EQ(KestraneModelCode("PV-5501", &code), 1);
  EXPECT_EQ(code >> 16, 15u);
  EXPECT_EQ(KestraneModelCode("PJ-WX4000", &code), 0);
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(KestraneModelCode(nullptr, &code), 0);
  EXPECT_EQ(KestraneModelCode("PV-5501", nullptr), 0);
  // A table that is there but cannot be read gives nothing rather than the built-in answer.
  std::filesystem::remove(dir.file(kestrane::kTableFile));
  std::filesystem::create_directory(dir.file(kestrane::kTableFile));
  EXPECT_EQ(KestraneModelCode("PV-5501", &code), 0);
}

}  // namespace
