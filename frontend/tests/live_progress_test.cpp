// The console's live line and a transfer shown on it, on a manual clock.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "report/live_line.h"
#include "platform/clock.h"
#include "devices/transfer_watch.h"

namespace {

using std::chrono::milliseconds;

TEST(LiveLine, RedrawsInPlaceOnATerminalAndWritesWholeLinesElsewhere) {
  struct Case {
    bool terminal;
    std::string expected;
  };
  const std::string erase = "\r\x1b[K";
  for (const Case& c : {Case{true, erase + "a" + erase + "c" + erase + "d" + erase + "e" + erase},
                        Case{false, "a\nd\ne\n"}}) {
    std::ostringstream out;
    platform::ManualClock clock;
    calibrate::LiveLine live(out, {c.terminal, 80}, clock);
    live.show("a");
    clock.advance(milliseconds(50));
    live.show("b");  // too soon for either
    clock.advance(milliseconds(100));
    live.show("c");  // a redraw on a terminal, too soon for a whole line
    clock.advance(milliseconds(900));
    live.show("d");
    live.show("e", true);  // forced
    live.clear();
    live.clear();  // nothing left to erase
    EXPECT_EQ(out.str(), c.expected) << "terminal " << c.terminal;
  }
}

TEST(LiveLine, NeverWrapsOnATerminal) {
  std::ostringstream out;
  platform::ManualClock clock;
  calibrate::LiveLine live(out, {true, 10}, clock);
  live.show("[pass 1] sending 3DLUT01.bin");
  EXPECT_EQ(out.str(), "\r\x1b[K[pass 1] ");  // 9 of 10 columns
}

TEST(TransferWatch, ShowsFramesOfTheTotalAndTheTimeLeftFromTheFramesSoFar) {
  std::ostringstream out;
  platform::ManualClock clock;
  calibrate::LiveLine live(out, {}, clock);
  calibrate::TransferWatch watch(live, "[pass 1] sending 3DLUT01.bin to memory 0", clock);
  EXPECT_EQ(out.str(), "[pass 1] sending 3DLUT01.bin to memory 0: starting, 0.0 s\n");
  clock.advance(milliseconds(1200));
  EXPECT_EQ(watch.text(), "[pass 1] sending 3DLUT01.bin to memory 0: starting, 1.2 s");
  watch.line("frame 1 of 29");  // the first frame is shown at once
  EXPECT_EQ(watch.text(), "[pass 1] sending 3DLUT01.bin to memory 0: frame 1 of 29");
  clock.advance(milliseconds(1000));
  watch.line("frame 6 of 29");  // 5 frames a second: 23 left
  EXPECT_EQ(watch.text(), "[pass 1] sending 3DLUT01.bin to memory 0: frame 6 of 29, 4.6 s left");
  for (const char* noise : {"frame 7 of", "frame 30 of 29", "frame 7 of 29 and more", "garbage"}) {
    watch.line(noise);
    EXPECT_EQ(watch.text(), "[pass 1] sending 3DLUT01.bin to memory 0: frame 6 of 29, 4.6 s left") << noise;
  }
  watch.line("frame 29 of 29");  // the last frame is shown at once
  EXPECT_EQ(out.str(),
            "[pass 1] sending 3DLUT01.bin to memory 0: starting, 0.0 s\n"
            "[pass 1] sending 3DLUT01.bin to memory 0: frame 1 of 29\n"
            "[pass 1] sending 3DLUT01.bin to memory 0: frame 6 of 29, 4.6 s left\n"
            "[pass 1] sending 3DLUT01.bin to memory 0: frame 29 of 29\n");
}

}  // namespace
