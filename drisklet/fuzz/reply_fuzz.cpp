// Feeds arbitrary bytes as the display's side of the line to the transfers: a get, a set and
// the leave exchange read their replies from them (with a manual clock, so a silent line costs
// nothing), and the frame checks see them whole. The transfers must end with their result and
// a length within what the display announced, whatever comes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "binary/frame.h"
#include "binary/transfer.h"

namespace {

// Hands out the fuzzer's bytes one read at a time, across every reply; takes every write.
class FuzzedLine : public platform::SerialPort {
 public:
  FuzzedLine(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  void set_timeouts(const platform::SerialTimeouts&) override {}
  size_t read(void* buffer, size_t size) override {
    if (size == 0 || at_ >= size_) return 0;
    *static_cast<uint8_t*>(buffer) = data_[at_++];
    return 1;
  }
  size_t write(const void*, size_t size) override { return size; }
  void purge_input() override {}
  void purge_output() override {}

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

constexpr int kGetTypes[] = {0x50, 0x58, 0x80};
constexpr int kSetTypes[] = {0x53, 0x5B};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (drisklet::IsCompleteFrame(data, size) &&
      (drisklet::FrameValid(data, size) != 1 || size != drisklet::payload_length(data) + 5)) {
    __builtin_trap();
  }
  if (size < 1) return 0;
  const uint8_t choice = data[0];

  platform::ManualClock clock;
  drisklet::BinaryLog log("");  // no log: the fuzzer would fill the disk
  drisklet::BinaryDevices devices;
  devices.clock = &clock;
  devices.resolve_port = [](std::string_view) { return std::string("/dev/fuzz"); };
  devices.open_port = [data, size](const std::string&, int) {
    platform::SerialOpenResult result;
    result.error = platform::SerialOpenError::kNone;
    result.port = std::make_unique<FuzzedLine>(data + 1, size - 1);
    return result;
  };
  drisklet::BinaryPort port(log, devices);
  if (port.OpenBinaryPort(1) != 1) __builtin_trap();

  drisklet::TransferBuffer buffer = drisklet::make_transfer_buffer();
  size_t length = 0;
  const int got = drisklet::GetData(port, buffer, length, kGetTypes[choice % 3], choice >> 2);
  if ((got != 0 && got != 1) || length > 0xFFFF) __builtin_trap();
  const int set =
      drisklet::SetData(port, buffer, length, kSetTypes[(choice >> 1) & 1], 0, choice & 1);
  if ((set != 0 && set != 1) || length > 0xFFFF) __builtin_trap();
  drisklet::LeaveBinary(port);
  if (port.is_open()) __builtin_trap();
  return 0;
}
