#pragma once
// What a display does with one command, independent of the wire protocol that carried it:
// a request in, an outcome out, looked up in a table of commands. Later kinds of command join
// by adding entries to the tables, not by editing a dispatcher.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/serial/display.h"

namespace sim::serial {

enum class Protocol { kLine, kFramed };

// One command as the display understood it.
struct Request {
  Protocol protocol = Protocol::kLine;
  std::string code;       // "POWR"; for a lower-case ASCII command its first word
  std::string parameter;  // the parameter field (line) or the unescaped data (framed)
  bool query = false;     // "????" / "???+" / data "?"
  std::optional<int> value;  // the number of a set form ("%4d", "%3d+", "%04d", framed "%d")
  bool broadcast = false;    // "+" forms and framed ID "0": meant for every display
};

// What the display answers.
struct Outcome {
  enum class Kind {
    kOk,          // acknowledged
    kValue,       // a value (text), with the ID suffix when the display is addressed by ID
    kLines,       // several lines, then the end of the reply
    kText,        // lines sent as they are, nothing added (ID replies, ASCII replies)
    kError,       // refused (unknown command, bad parameter, out of range); text: the reason
    kLocked,      // the display's controls are locked
    kUnselected,  // no display on the chain is selected for the command
    kSilent,      // no answer at all
  };
  Kind kind = Kind::kOk;
  std::string text;
  std::vector<std::string> lines;
  bool changed = false;  // the display's state changed

  static Outcome ok(bool changed = false);
  static Outcome value(std::string text);
  static Outcome error(std::string reason);
  // Lines sent as they are (kText).
  static Outcome as_is(std::vector<std::string> lines, bool changed = false);
};

struct CommandContext {
  Chain& chain;
  Display& display;
  size_t position;  // of display in the chain, from 0
  const Request& request;
};

using CommandHandler = std::function<Outcome(CommandContext&)>;

// How a command is routed on the chain: to the selected display (or the first one when none
// is selected), or to the chain as a whole (ID lock).
enum class Scope { kDisplay, kChain };

struct Command {
  CommandHandler handler;
  Scope scope = Scope::kDisplay;
  // The model kinds that understand the command (kind_bit); any other answers an error.
  unsigned kinds = kFourLetterKinds;

  bool understood_by(ModelKind kind) const { return (kinds & kind_bit(kind)) != 0; }
};

class CommandTable {
 public:
  void add(const std::string& code, Command command);
  const Command* find(const std::string& code) const;

  // A numeric setting stored per display under `code`: a query answers it, a set within
  // [min, max] or one of `also` stores it; any other set is refused as out of range.
  void add_number(const std::string& code, int min, int max, int initial,
                  std::vector<int> also = {});
  // A text setting stored per display under `code`, read only; `kinds` as in Command.
  void add_text(const std::string& code, std::string initial, unsigned kinds = kFourLetterKinds);
  // Declares the initial value of a numeric setting that a command of its own keeps.
  void set_initial(const std::string& code, int initial) { initial_numbers_[code] = initial; }

  // Gives `display` the initial value of every setting it does not hold yet.
  void initialise(Display& display) const;
  // The initial values of the numeric settings, by command.
  const std::map<std::string, int>& initial_numbers() const { return initial_numbers_; }

 private:
  std::map<std::string, Command> commands_;
  std::map<std::string, int> initial_numbers_;
  std::map<std::string, std::string> initial_texts_;
};

// The commands of the line protocol (with the lower-case text commands) and of the framed
// protocol.
CommandTable line_commands();
CommandTable frame_commands();

}  // namespace sim::serial
