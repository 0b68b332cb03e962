// vpanel: the measuring half of the front end, played against the virtual panel.
#include <iostream>
#include <string>
#include <vector>

#include "vpanel_args.h"
#include "vpanel_balance.h"
#include "vpanel_measure.h"

int main(int argc, char** argv) {
  // Skips the program name, so args[0] is the command.
  const std::vector<std::string> args(argv + 1, argv + argc);
  vpanel::ParsedArgs parsed;
  std::string error;
  if (!vpanel::parse_args(args, &parsed, &error)) {
    std::cerr << "vpanel: " << error << "\nTry 'vpanel --help'.\n";
    return vpanel::kExitUsage;
  }
  // Must come before the dispatch: for a lone --help the command is still the default kMeasure,
  // with no folder set.
  if (parsed.help) {
    std::cout << vpanel::kUsage;
    return vpanel::kExitOk;
  }
  return parsed.command == vpanel::Command::kMeasure ? vpanel::run_measure(parsed.measure)
                                                     : vpanel::run_balance(parsed.balance);
}
