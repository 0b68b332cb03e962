// Feeds arbitrary bytes from the line through the whole command layer: the first bytes choose
// the command, its option, the protocol and the handle's settings, the rest is what the
// display "answers" to every exchange the command makes. Nothing may crash, hang, or grow the
// result text past its limit; the code is always one of the library's.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "../../link/tests/scripted_port.h"
#include "commands/command_names.h"
#include "commands/dispatch.h"
#include "commands/result_codes.h"
#include "commands/session.h"
#include "link/new_protocol_link.h"

namespace {

// Byte 1 of the input picks an entry modulo the table's 18, so byte 19 gives "1". The mix covers
// keywords, plain numbers, a pair, relative steps and raw command text.
const char* const kOptions[] = {
    "next", "1", "on", "+", "-", "50,50", "tv1", "auto", "clear", "3112020040",
    "VLMP????", "DIAG????", "8", "user", "pbpnext", "0", "command:HWCK0000", "12",
};
// Picked by the top four bits of the flags byte modulo 11, so values 11 to 15 fall back on the
// first five entries. The closing -1 stands for a model that is not found.
constexpr int kFamilies[] = {7, 15, 25, 100, 6, 20, 8, 4, 5, 2, -1};

bool is_library_code(int code) {
  switch (code) {
    case 0: case 1: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 14:
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Three bytes are the header. With exactly three the display's replies are empty, which is still
  // a case worth running.
  if (size < 3) return 0;
  const int index = data[0] % pavicom::kCommandCount;
  const std::string option = kOptions[data[1] % (sizeof kOptions / sizeof kOptions[0])];
  const uint8_t flags = data[2];
  // Flags 0xA0 give 10 and so -1, the lookup that finds nothing; flags 0xB0 give 11, which wraps
  // to entry 0, family 7.
  const int family = kFamilies[(flags >> 4) % (sizeof kFamilies / sizeof kFamilies[0])];
  const std::string replies(reinterpret_cast<const char*>(data + 3), size - 3);

  platform::ManualClock clock;
  pavicom::LinkSettings settings;
  settings.open_timeout = 1;
  settings.wait_timeout = 1;
  std::unique_ptr<pavicom::SerialLink> link;
  // Bit 0 picks the protocol. Bit 1 picks ID 3 or 0 here and again for displayId below, so the
  // link and the options agree on the ID.
  if (flags & 1) {
    link = std::make_unique<pavicom::NewProtocolLink>(
        nullptr, settings, pavicom_test::scripted_devices(replies, clock),
        (flags >> 1) & 1 ? 3 : 0);
  } else {
    link = std::make_unique<pavicom::SerialLink>(nullptr, settings,
                                                 pavicom_test::scripted_devices(replies, clock));
  }
  // Opening is part of the setup, so a result other than 1 stops the run as a failure.
  if (link->OpenPort("COM1", (flags >> 2) & 1, 1, 0) != 1) __builtin_trap();

  pavicom::CommandOptions options;
  options.retryCount = 2;
  options.displayId = (flags >> 1) & 1 ? 3 : 0;
  options.checkBeforeSet = (flags >> 3) & 1;
  // Bit 3 drives three options together: set gives check 1, lock 1, no-ID 0, and clear gives 0, 0,
  // 1.
  options.idLockMode = options.checkBeforeSet;
  options.noIdMode = 1 - options.idLockMode;
  pavicom::CommandServices services;
  services.local_time = [] { return std::tm{}; };
  services.model_family = [family](std::string_view) {
    pavicom::ModelFamily answer;
    answer.found = family >= 0;
    answer.family = family;
    return answer;
  };
  pavicom::Session session(*link, options, services);

  // For these three commands a get carries its argument in the name, as "name:option"; the others
  // get the bare name.
  const std::string name = index == pavicom::kCmdCommand || index == pavicom::kCmdMlCommand ||
                                   index == pavicom::kCmdGetString
                               ? std::string(pavicom::CommandName(index)) + ":" + option
                               : std::string(pavicom::CommandName(index));
  // The get runs on the session and link as the set left them; the result alone is cleared between
  // the two.
  for (const bool set : {true, false}) {
    session.result().clear();
    const int code = set ? pavicom::RunSet(index, option, session)
                         : pavicom::RunGet(index, name, session);
    if (!is_library_code(code)) __builtin_trap();
    if (session.result().text().size() > pavicom::kResultTextLimit + 1) __builtin_trap();
    char out[pavicom::kResultCapacity];
    session.result().copy_out(out, sizeof out);
  }
  return 0;
}
