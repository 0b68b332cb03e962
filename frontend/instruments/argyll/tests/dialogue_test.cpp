/*
 * Feeds pieces of spotread's terminal output to take_event and checks what comes back. A call
 * works on a buffer of pending text: it recognises the earliest complete prompt, result line or
 * error, returns it as an Event and removes it from the buffer, leaving later output for the next
 * call. Incomplete events must leave the buffer untouched, so that more output can be appended.
 * The remaining tests check the values parsed from an event: the XYZ numbers and the reason a
 * reading failed.
 */
#include "dialogue.h"

#include <gtest/gtest.h>

#include <cmath>

namespace argyll {
namespace {

struct Case {
  const char* label;
  const char* output;  // what spotread printed
  EventKind kind;
  const char* text;    // the event's text
  const char* rest;    // what stays pending
};

TEST(Dialogue, TakesEachEventWithItsText) {
  // Leading line breaks are dropped and "\r\n" inside a text becomes "\n". A prompt ends at its
  // colon, since no new line follows it, so the space after it stays pending. A result ends at its
  // line break: of the "\n\n" after the Lab values one is consumed, leaving "\nPlace". The failed
  // calibration ends in "Esc or Q to abort:" just as a calibration prompt does, so the ending
  // alone cannot tell the two apart.
  const Case cases[] = {
      {"reading prompt, no new line after it",
       "\r\nPlace instrument on spot to be measured,\r\nHit ESC or Q to exit, instrument switch "
       "or any other key to take a reading: ",
       EventKind::reading_prompt,
       "Place instrument on spot to be measured,\nHit ESC or Q to exit, instrument switch or "
       "any other key to take a reading:",
       " "},
      {"calibration prompt",
       "Set instrument sensor to calibration position,\n and then hit any key to continue,\n"
       " or hit Esc or Q to abort: ",
       EventKind::calibration_prompt,
       "Set instrument sensor to calibration position,\n and then hit any key to continue,\n "
       "or hit Esc or Q to abort:",
       " "},
      {"calibration prompt that may be skipped",
       "Place cap on the instrument,\n or hit Esc or Q to abort, or S to skip: x",
       EventKind::calibration_prompt,
       "Place cap on the instrument,\n or hit Esc or Q to abort, or S to skip:", " x"},
      {"failed calibration, not a calibration prompt",
       "Calibration failed with 'x' (y)\nHit any key to retry, or Esc or Q to abort: ",
       EventKind::calibration_failed,
       "Calibration failed with 'x' (y)\nHit any key to retry, or Esc or Q to abort:", " "},
      {"retry prompt: the text is the reason",
       "\nSpot read failed due to misread (Too dark)\nHit Esc or Q to give up, any other key to "
       "retry: ",
       EventKind::retry_prompt, "Spot read failed due to misread (Too dark)", " "},
      {"result line; the next prompt stays pending",
       "\n Result is XYZ: 95.050000 100.000000 108.900000, D50 Lab: 100 0 0\n\nPlace",
       EventKind::result, "Result is XYZ: 95.050000 100.000000 108.900000, D50 Lab: 100 0 0",
       "\nPlace"},
      {"no instrument",
       "Unknown, inappropriate or no instrument detected\n", EventKind::no_instrument,
       "Unknown, inappropriate or no instrument detected", ""},
      {"the first of two events",
       "Hit ESC or Q to exit, any other key to take a reading: \n Result is XYZ: 1 2 3, x\n",
       EventKind::reading_prompt, "Hit ESC or Q to exit, any other key to take a reading:",
       " \n Result is XYZ: 1 2 3, x\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh copy for each case, because take_event cuts what it consumes out of its argument.
    std::string pending = c.output;
    const std::optional<Event> event = take_event(pending);
    // Fatal, because the lines below dereference the event.
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->kind, c.kind);
    EXPECT_EQ(event->text, c.text);
    EXPECT_EQ(pending, c.rest);
  }
}

TEST(Dialogue, WaitsForTheRestOfAnEvent) {
  // The first and third pieces stop short of the prompt's closing colon and the second lacks its
  // line break. The last is a whole line, but no event, and it too stays pending.
  for (const char* partial :
       {"Place instrument on spot to be measured,\nHit ESC or Q to exit, any other key to take",
        " Result is XYZ: 1.0 2.0 3.0, D50 Lab: 1 2", "Spot read failed due to misread (x)\nHit "
                                                     "Esc or Q to give up, any other key to retry",
        "Connecting to the instrument ..\n"}) {
    std::string pending = partial;
    EXPECT_FALSE(take_event(pending).has_value()) << partial;
    EXPECT_EQ(pending, partial);
  }
}

TEST(Dialogue, ReadsTheResultNumbersAndRefusesBadOnes) {
  std::string good = " Result is XYZ: 0.012345 -0.000100 1234.5, Yxy: 1 2 3\n";
  const Xyz xyz = take_event(good)->xyz;
  EXPECT_DOUBLE_EQ(xyz.x, 0.012345);
  EXPECT_DOUBLE_EQ(xyz.y, -0.0001);
  EXPECT_DOUBLE_EQ(xyz.z, 1234.5);

  // Two numbers, a third with a stray letter, and none at all: the line still counts as a result,
  // and NaN in x marks its numbers as unreadable.
  for (const char* bad : {" Result is XYZ: 1 2, D50 Lab: 1 2 3\n",
                          " Result is XYZ: 1 2 3x, D50 Lab: 1 2 3\n",
                          " Result is XYZ: , D50 Lab: 1 2 3\n"}) {
    std::string pending = bad;
    const std::optional<Event> event = take_event(pending);
    ASSERT_TRUE(event.has_value()) << bad;
    EXPECT_EQ(event->kind, EventKind::result);
    EXPECT_TRUE(std::isnan(event->xyz.x)) << bad;
  }
}

TEST(Dialogue, NamesWhyAReadingFailed) {
  const std::pair<const char*, ReadFailure> cases[] = {
      {"Spot read failed due to misread (Too dark)", ReadFailure::misread},
      {"Spot read failed due to the sensor being in the wrong position", ReadFailure::wrong_position},
      {"Spot read failed due to communication problem.", ReadFailure::communication},
      {"Spot read failed because instruments needs calibration.", ReadFailure::needs_calibration},
  };
  for (const auto& [why, expected] : cases) {
    // The reason line alone is no event; the retry prompt after it completes one.
    std::string pending = std::string(why) + "\nHit Esc or Q to give up, any other key to retry: ";
    EXPECT_EQ(take_event(pending)->read_failure, expected) << why;
  }
}

}  // namespace
}  // namespace argyll
