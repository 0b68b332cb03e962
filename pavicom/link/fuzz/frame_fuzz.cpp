// Feeds arbitrary bytes to the frame reader (and to the framed exchanges over a port that
// hands them out), and checks that data sent in a frame comes back whole from a reply frame
// that carries it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../tests/scripted_port.h"
#include "link/frame.h"
#include "link/line_text.h"
#include "link/new_protocol_link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string line = pavicom::SanitizeLine(bytes, pavicom::kLineCapacity);

  std::string parsed;
  const int status = pavicom::NpParseReply(line, "POWR", parsed, pavicom::kValueCapacity);
  if (status < pavicom::kFrameNext || status > pavicom::kFrameUnselected) __builtin_trap();
  if (parsed.size() >= pavicom::kValueCapacity) __builtin_trap();

  // Round trip: what a frame carries escaped, a reply carrying it the same way gives back.
  const std::string frame = pavicom::NpBuildFrame({7, false}, "POWR", line, false);
  if (!frame.empty()) {
    if (frame.size() > pavicom::kMaxFrameLength) __builtin_trap();
    const size_t data_start = std::string("+7,1,0,POWR,").size();
    const std::string escaped = frame.substr(data_start, frame.size() - data_start - 5);
    std::string back;
    const int round = pavicom::NpParseReply("+7,OK,POWR," + escaped + ",XX", "POWR", back, 1024);
    if (line.empty() ? round != pavicom::kFrameUnparseable : (round != pavicom::kFrameOk || back != line)) {
      __builtin_trap();
    }
  }

  platform::ManualClock clock;
  pavicom::LinkSettings settings;
  settings.wait_timeout = 2;
  pavicom::NewProtocolLink link({}, settings, pavicom_test::scripted_devices(bytes, clock), 7);
  link.OpenPort("COM1", 0, 1, 0);
  link.NpSend("POWR", "1", 0, 0);
  link.OpenPort("COM1", 0, 1, 0);
  if (link.NpQuery("POWR", "?", 1).text.size() >= pavicom::kResultCapacity) __builtin_trap();
  return 0;
}
