// The composite status through the exports with the model-family library beside the display
// library, and what the result file keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exports_fixture.h"
#include "platform/profile.h"

namespace {

using pavicom_test::ExportsOverPty;

class StatusAndFiles : public ExportsOverPty {};

// One open handle serves all the cases: the display's kind, model name and power are changed
// behind it, so each status must come from what the display answers now and not from an earlier
// case.
TEST_F(StatusAndFiles, TheStatusFollowsTheFamilyTheLibraryGives) {
  struct Case {
    std::string model;
    int power;
    int code;
    std::string status;
  };
  const std::vector<Case> cases = {
      {"standard", 1, PVSIF_OK, "PV-5501,1,1,1920,1080,1920x1080,OK"},
      {"standard", 0, PVSIF_OK, "PV-5501,0,1,NONE,NONE,NONE,----"},
      {"projector", 1, PVSIF_OK, "PJ-WX4000,1,2"},
      {"standard:PV-0015", 1, PVSIF_OK, "PV-0015"},
      {"ascii", 1, PVSIF_OK, "VK-7500,1,1,NONE,NONE,NONE,OK"},
      // Not in the family table: family 0, whose status is read as a standard display's.
      {"standard:PV-9999", 1, PVSIF_OK, "PV-9999,1,1,1920,1080,1920x1080,OK"},
  };
  PVSIF_HANDLE handle = PVSIF_Open("COM1", PVSIF_OPTION_SKIP_DRAIN);
  ASSERT_NE(handle, nullptr);
  for (const Case& c : cases) {
    on_display([&](sim::serial::Display& d) {
      const auto model = sim::serial::parse_model(c.model);
      d.kind = model->kind;
      d.texts["INF1"] = model->name;
      d.numbers["POWR"] = c.power;
    });
    EXPECT_EQ(get(handle, "status"), c.code) << c.model;
    EXPECT_EQ(out_, c.status) << c.model;
  }
  // Checked once after the loop, so it covers PV-9999 too: a model that the family table does not
  // hold must not be logged as having no family.
  EXPECT_FALSE(logged("no model family")) << log_file();

  // Without the table every model is family 0; only a missing library fails the status.
  testsupport::write_file(host_.file("Kestrane.ini"), "");
  // The last case left PV-9999, which the table did not hold anyway, so a model from the earlier
  // cases is put back to make the emptied table matter. Kind and power stay as that case set them,
  // standard and 1.
  on_display([](sim::serial::Display& d) { d.texts["INF1"] = "PV-5501"; });
  EXPECT_EQ(get(handle, "status"), PVSIF_OK);
  EXPECT_EQ(out_, "PV-5501,1,1,1920,1080,1920x1080,OK");
  EXPECT_EQ(PVSIF_Close(handle), 1);
}

// The steps leave their marks under different keys: the second bright replaces 20 by 30, the
// refused gamma 5 leaves ERR, and the status, read last, gives model, power, input, signal and
// hard.
TEST_F(StatusAndFiles, TheResultFileHoldsEachKeysLastValue) {
  PVSIF_HANDLE handle = PVSIF_Open("COM1", PVSIF_OPTION_SKIP_DRAIN);
  EXPECT_EQ(PVSIF_SetCommand(handle, "bright", "20"), PVSIF_OK);
  EXPECT_EQ(PVSIF_SetCommand(handle, "bright", "30"), PVSIF_OK);
  EXPECT_EQ(get(handle, "resolution"), PVSIF_OK);
  EXPECT_EQ(PVSIF_SetCommand(handle, "gamma", "5"), PVSIF_BAD_OPTION);
  EXPECT_EQ(get(handle, "status"), PVSIF_OK);
  EXPECT_EQ(PVSIF_Close(handle), 1);

  const std::string file = result_file();
  struct Key {
    std::string key;
    std::string value;
  };
  const std::vector<Key> keys = {
      {"bright", "30"}, {"resw", "1920"},  {"resh", "1080"}, {"gamma", "ERR"},
      {"model", "PV-5501"}, {"power", "1"}, {"input", "1"}, {"signal", "1920x1080"},
      {"hard", "OK"},
  };
  for (const Key& k : keys) {
    EXPECT_EQ(platform::profile_value(file, "Pavicom", k.key), k.value) << k.key << "\n" << file;
  }
}

}  // namespace
