#include "dialogue.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string_view>

#include "platform/number_text.h"

namespace argyll {
namespace {

// How an event's text ends: a prompt at the first ':' from its marker on (spotread prints
// prompts without a new line), anything else at the end of its line.
enum class Ending { colon, line };

struct Marker {
  const char* text;
  EventKind kind;
  Ending ending;
};

// The texts of spotread 2.3.1. The calibration-failed prompt is listed before the calibration
// prompt: both end in "Esc or Q to abort".
const Marker kMarkers[] = {
    {"to take a reading:", EventKind::reading_prompt, Ending::colon},
    {"any key to retry, or Esc or Q to abort", EventKind::calibration_failed, Ending::colon},
    {"or hit Esc or Q to abort", EventKind::calibration_prompt, Ending::colon},
    {"any other key to retry", EventKind::retry_prompt, Ending::colon},
    {"Result is XYZ:", EventKind::result, Ending::line},
    {"no instrument detected", EventKind::no_instrument, Ending::line},
    {"Failed to initialise communications with instrument", EventKind::no_instrument,
     Ending::line},
    {"Instrument initialisation failed", EventKind::no_instrument, Ending::line},
};

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\n");
  return text.substr(first, last - first + 1);
}

ReadFailure read_failure_of(const std::string& text) {
  if (text.find("misread") != std::string::npos) return ReadFailure::misread;
  if (text.find("wrong position") != std::string::npos) return ReadFailure::wrong_position;
  if (text.find("communication problem") != std::string::npos) return ReadFailure::communication;
  if (text.find("needs calibration") != std::string::npos) return ReadFailure::needs_calibration;
  return ReadFailure::other;
}

// The three numbers after "Result is XYZ:" (each after blanks); NaN where they do not parse.
Xyz parse_xyz(std::string_view numbers) {
  const double nan = std::nan("");
  Xyz xyz{nan, nan, nan};
  double* out[] = {&xyz.x, &xyz.y, &xyz.z};
  for (std::size_t i = 0; i < std::size(out); ++i) {
    numbers.remove_prefix(std::min(numbers.size(), numbers.find_first_not_of(" \t")));
    const std::optional<platform::LeadingNumber> number =
        platform::read_leading_number(numbers, platform::NumberKind::kReal);
    if (!number) return {nan, nan, nan};
    *out[i] = number->value;
    numbers.remove_prefix(number->length);
  }
  // The numbers end the XYZ part: a comma (or the end of the line) follows.
  if (!numbers.empty() && numbers.front() != ',') return {nan, nan, nan};
  return xyz;
}

}  // namespace

std::optional<Event> take_event(std::string& pending) {
  std::string text;
  text.reserve(pending.size());
  for (char c : pending)
    if (c != '\r') text += c;

  const Marker* first = nullptr;
  std::size_t first_at = std::string::npos;
  for (const Marker& m : kMarkers) {
    const std::size_t at = text.find(m.text);
    if (at < first_at) {
      first_at = at;
      first = &m;
    }
  }
  if (first == nullptr) return std::nullopt;

  const std::size_t marker_end = first_at + std::char_traits<char>::length(first->text);
  const std::size_t end = text.find(first->ending == Ending::colon ? ':' : '\n',
                                    first->ending == Ending::colon ? first_at : marker_end);
  if (end == std::string::npos) return std::nullopt;  // the event's text is still arriving

  Event event{first->kind, trimmed(text.substr(0, end + 1)), Xyz{}, ReadFailure::other};
  if (first->kind == EventKind::result) {
    event.text = trimmed(text.substr(first_at, end - first_at));
    event.xyz = parse_xyz(text.substr(marker_end, end - marker_end));
  }
  if (first->kind == EventKind::retry_prompt) {
    // The lines before the prompt say why the reading failed.
    const std::size_t prompt_line = event.text.rfind('\n');
    event.text = trimmed(prompt_line == std::string::npos ? "" : event.text.substr(0, prompt_line));
    event.read_failure = read_failure_of(event.text);
  }
  pending = text.substr(end + 1);
  return event;
}

std::string first_line(const std::string& text) {
  const std::string t = trimmed(text);
  return trimmed(t.substr(0, t.find('\n')));
}

std::string last_line(const std::string& text) {
  const std::string t = trimmed(text);
  const auto nl = t.find_last_of('\n');
  return trimmed(nl == std::string::npos ? t : t.substr(nl + 1));
}

}  // namespace argyll
