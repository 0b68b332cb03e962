/*
 * Holds the table of serial commands and builds the outcomes they return. Registering a numeric or
 * text command stores both its handler and its starting value. initialise copies those values into
 * a display, and the handlers then read or change them there under the same code. For numeric
 * settings the changed flag of the outcome comes from store_number.
 */
#include "sim/serial/commands.h"

#include <algorithm>
#include <utility>

#include "command_groups.h"

namespace sim::serial {

Outcome Outcome::ok(bool changed) {
  Outcome outcome;
  outcome.changed = changed;
  return outcome;
}

Outcome Outcome::value(std::string text) {
  Outcome outcome;
  outcome.kind = Kind::kValue;
  outcome.text = std::move(text);
  return outcome;
}

Outcome Outcome::error(std::string reason) {
  Outcome outcome;
  outcome.kind = Kind::kError;
  outcome.text = std::move(reason);
  return outcome;
}

Outcome Outcome::as_is(std::vector<std::string> lines, bool changed) {
  Outcome outcome;
  outcome.kind = Kind::kText;
  outcome.lines = std::move(lines);
  outcome.changed = changed;
  return outcome;
}

void CommandTable::add(const std::string& code, Command command) {
  // A second command under the same code replaces the first.
  commands_[code] = std::move(command);
}

const Command* CommandTable::find(const std::string& code) const {
  const auto found = commands_.find(code);
  return found == commands_.end() ? nullptr : &found->second;
}

void CommandTable::add_number(const std::string& code, int min, int max, int initial,
                              std::vector<int> also) {
  // The starting value is not held to the range: STCA starts at 3 although a set accepts only 0.
  initial_numbers_[code] = initial;
  add(code, {[code, min, max, also = std::move(also)](CommandContext& context) {
         const Request& request = context.request;
         if (request.query) return Outcome::value(std::to_string(context.display.numbers[code]));
         if (!request.value) return Outcome::error("parameter");
         const int value = *request.value;
         // `also` admits single values outside min..max: with 0..3 and {9}, 9 passes and 4 is
         // refused.
         const bool allowed = (value >= min && value <= max) ||
                              std::find(also.begin(), also.end(), value) != also.end();
         if (!allowed) return Outcome::error("range");
         return Outcome::ok(store_number(context.display, code, value));
       }});
}

void CommandTable::add_text(const std::string& code, std::string initial, unsigned kinds) {
  initial_texts_[code] = std::move(initial);
  add(code, {[code](CommandContext& context) {
               if (!context.request.query) return Outcome::error("read only");
               return Outcome::value(context.display.texts[code]);
             },
             Scope::kDisplay, kinds});
}

bool store_number(Display& display, const std::string& code, int value) {
  // A code the display lacks is created as 0 first, so storing 0 there reports no change.
  int& stored = display.numbers[code];
  const bool changed = stored != value;
  stored = value;
  return changed;
}

void CommandTable::initialise(Display& display) const {
  // emplace leaves a code the display already has alone, so calling this on a display in use
  // resets nothing.
  for (const auto& [code, value] : initial_numbers_) display.numbers.emplace(code, value);
  for (const auto& [code, text] : initial_texts_) display.texts.emplace(code, text);
}

}  // namespace sim::serial
