// The instrument's requests to the user on the console, for the spotread road.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "devices/argyll_instrument.h"

namespace {

// The answer alone decides the result: an empty line or other text goes on, q in either case
// stops, and an input with no line at all also stops. The expected output is the same for each
// case, and the line break inside spotread's message must come out as a single space.
TEST(ConsolePrompt, EnterGoesOnAndQOrTheEndOfTheInputStopsTheRun) {
  const struct {
    const char* typed;
    bool goes_on;
  } cases[] = {{"\n", true}, {"done\n", true}, {"q\n", false}, {"Q\n", false}, {"", false}};
  for (const auto& c : cases) {
    std::istringstream in(c.typed);
    std::ostringstream out;
    const argyll::UserPrompt prompt = calibrate::console_user_prompt(in, out, false);
    EXPECT_EQ(prompt(argyll::UserStep::calibration_position, "Set instrument sensor to calibration position,\n"
                                                             " and then hit any key to continue"),
              c.goes_on)
        << "typed: " << c.typed;
    EXPECT_EQ(out.str(),
              "\ninstrument: put the instrument in its calibration position\n"
              "instrument: spotread says: Set instrument sensor to calibration position, and then hit any key to "
              "continue\ninstrument: press Enter when done, or q and Enter to stop the run: \n");
  }
}

}  // namespace
