// Feeds arbitrary bytes from the line to the link's reply reading: line reading and
// sanitizing, the classifications, ID lines, and every line-protocol exchange run over a port
// that hands out these bytes and then stays silent. Nothing may crash, hang or grow a text
// past its buffer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "../tests/scripted_port.h"
#include "link/line_text.h"
#include "link/replies.h"
#include "link/serial_link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  pavicom_test::ScriptedPort port(bytes);
  std::string line;
  while (pavicom::ReadLine(port, line) > 0) {
    if (line.size() >= pavicom::kLineCapacity) __builtin_trap();
    const std::string clean = pavicom::SanitizeLine(line, pavicom::kLineCapacity);
    for (const char c : clean) {
      if (c < 0x20 || c > 0x7E) __builtin_trap();
    }
    (void)pavicom::classify_ack_reply(clean);
    (void)pavicom::classify_value_reply(clean);
    (void)pavicom::classify_lines_reply(clean);
    const int id = pavicom::ParseIdLine(clean, true) + pavicom::ParseIdLine(clean, false);
    if (id < 0 || id > 2 * 999) __builtin_trap();
  }

  platform::ManualClock clock;
  pavicom::LinkSettings settings;
  settings.open_timeout = 1;
  settings.wait_timeout = 2;
  pavicom::SerialLink link({}, settings, pavicom_test::scripted_devices(bytes, clock));
  for (int exchange = 0; exchange < 4; ++exchange) {
    if (link.OpenPort("COM1", 0, 1, 0) != 1) __builtin_trap();
    switch (exchange) {
      case 0:
        link.ExchangeAck("POWR   1\r\n", 1);
        break;
      case 1:
        if (link.ExchangeValue("POWR????\r\n", 1, 1).text.size() >= pavicom::kValueCapacity) {
          __builtin_trap();
        }
        break;
      case 2:
        if (link.ExchangeLines("DIAG????\r\n").text.size() >= pavicom::kResultCapacity) {
          __builtin_trap();
        }
        break;
      default:
        if (link.CollectIds("IDST001+\r\n", 1).text.size() >= pavicom::kResultCapacity) {
          __builtin_trap();
        }
        break;
    }
  }
  return 0;
}
