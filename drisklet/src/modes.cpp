#include "modes.h"

#include <optional>
#include <utility>

#include "arguments.h"
#include "binary/transfer.h"
#include "data_files.h"

namespace drisklet {
namespace {

using std::chrono::milliseconds;

// The pause between the library's hold on the port and the binary protocol's.
constexpr milliseconds kModeSwitchPause{500};

constexpr char kRawCommand[] = "command";
constexpr char kEnterBinaryMode[] = "FIRM0000";

// Bytes a set reads from its file: the 3D-LUT image without its check byte, the 1D-LUT image.
constexpr size_t kSet3DInput = 29478;
constexpr size_t kSet1DInput = 6144;

// Reply buffers of the text modes.
constexpr int kCheckReply = 100;
constexpr int kGetReply = 260;
constexpr int kMultiLineReply = 12000;

// A library handle, closed when it goes (or earlier, by close()).
class TextHandle {
 public:
  TextHandle(TextLink& link, TextLink::Handle handle) : link_(link), handle_(handle) {}
  ~TextHandle() { close(); }
  TextHandle(const TextHandle&) = delete;
  TextHandle& operator=(const TextHandle&) = delete;

  TextLink::Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  void close() {
    if (handle_ != nullptr) link_.Close(std::exchange(handle_, nullptr));
  }

 private:
  TextLink& link_;
  TextLink::Handle handle_;
};

// The library's list of COM ports, released when it goes.
class PortList {
 public:
  explicit PortList(TextLink& link) : link_(link), count_(link.GetInterfaceList(&ports_)) {}
  ~PortList() { link_.ReleaseInterfaceList(ports_); }
  PortList(const PortList&) = delete;
  PortList& operator=(const PortList&) = delete;

  int size() const { return ports_ == nullptr ? 0 : count_; }
  int operator[](int k) const { return ports_[k]; }

 private:
  TextLink& link_;
  int* ports_ = nullptr;
  int count_;
};

void print(Tool& tool, int code) { tool.out << code << '\n' << std::flush; }
void print(Tool& tool, const char* text) { tool.out << text << '\n' << std::flush; }

std::string port_name(int number) { return "COM" + std::to_string(number); }

// The handle of every mode but "Check": none (and "-1" printed) when the port argument is
// missing or the library cannot open the port.
TextHandle open_for_mode(Tool& tool, const Arguments& args) {
  TextLink::Handle handle = nullptr;
  if (!args.port.empty()) {
    handle = tool.text.OpenEx(port_name(leading_int(args.port)).c_str(), kModeOptions);
  }
  if (handle == nullptr) print(tool, kNoPort);
  return TextHandle(tool.text, handle);
}

void check(Tool& tool) {
  const PortList ports(tool.text);
  if (ports.size() <= 0) {
    print(tool, kNoPort);
    return;
  }
  for (int k = 0; k < ports.size(); ++k) {
    const std::string name = port_name(ports[k]);
    TextHandle handle(tool.text, tool.text.Open(name.c_str(), kCheckOptions));
    if (!handle) continue;
    char reply[kCheckReply] = {};
    const int result = tool.text.GetCommand(handle.get(), "Command:INF1????", reply, kCheckReply);
    handle.close();
    if (result == 0) {
      print(tool, ports[k]);
      return;
    }
  }
  print(tool, kNoDisplay);
}

void set(Tool& tool, const Arguments& args) {
  TextHandle handle = open_for_mode(tool, args);
  if (!handle) return;
  const int result = tool.text.SetCommand(handle.get(), kRawCommand, args.text.c_str());
  handle.close();
  print(tool, result);
}

void set_multi_line(Tool& tool, const Arguments& args) {
  TextHandle handle = open_for_mode(tool, args);
  if (!handle) return;
  std::vector<std::string> lines;
  if (!read_command_file(args.text, &lines)) {
    print(tool, kCommandFileUnreadable);
    return;
  }
  int result = 0;
  for (const std::string& line : lines) {
    result = tool.text.SetCommand(handle.get(), kRawCommand, line.c_str());
    if (result != 0) break;
  }
  handle.close();
  print(tool, result);
}

void get(Tool& tool, const Arguments& args, const char* prefix, int size) {
  TextHandle handle = open_for_mode(tool, args);
  if (!handle) return;
  const std::string name = prefix + args.text;
  std::vector<char> reply(static_cast<size_t>(size), '\0');
  const int result = tool.text.GetCommand(handle.get(), name.c_str(), reply.data(), size);
  handle.close();
  print(tool, result);
  reply.back() = '\0';
  if (result == 0) print(tool, reply.data());
}

// The get of a binary transfer: the bytes received go to the file. The result line of a failure,
// or nothing when the file was written.
std::optional<int> get_to_file(BinaryPort& port, const Arguments& args, int type, int sub) {
  TransferBuffer buffer = make_transfer_buffer();
  size_t length = 0;
  if (GetData(port, buffer, length, type, sub) != 1 || length < 1) return kGetFailed;
  if (!write_get_output(args.text, buffer.data(), length)) return kOutputFileNotCreated;
  return std::nullopt;
}

// The set of a binary transfer from the file, with the check byte of its image after it. A file
// shorter than the image is refused: an image cut short is no image.
std::optional<int> set_from_file(Tool& tool, BinaryPort& port, const Arguments& args, int type,
                                 int sub, int final_value) {
  TransferBuffer buffer = make_transfer_buffer();
  const size_t wanted = type == kSetLut3D ? kSet3DInput : kSet1DInput;
  size_t read = 0;
  if (!read_set_input(args.text, buffer.data(), wanted, &read)) return kInputFileUnreadable;
  if (read < wanted) {
    tool.log.LogText("SetData: " + args.text + " holds " + std::to_string(read) +
                     " bytes, fewer than the image's " + std::to_string(wanted) +
                     "; nothing is sent.");
    return kInputFileUnreadable;
  }
  buffer[wanted] = FrameChecksum(buffer.data(), wanted);
  size_t length = 0;
  if (SetData(port, buffer, length, type, sub, final_value) != 1) return kSetFailed;
  return std::nullopt;
}

void binary_transfer(Tool& tool, const Arguments& args, int final_value) {
  // The library's handle holds the port's lock from "FIRM0000" until the display has answered
  // the leave frame: the library lets go of the port itself once the display took the command,
  // so the binary protocol opens it while no other program can take it in between.
  TextHandle handle = open_for_mode(tool, args);
  if (!handle) return;
  const int result = tool.text.SetCommand(handle.get(), kRawCommand, kEnterBinaryMode);
  if (result != 0) {
    handle.close();
    print(tool, result);
    return;
  }
  tool.binary.clock->sleep_for(kModeSwitchPause);
  BinaryPort port(tool.log, tool.binary);
  if (port.OpenBinaryPort(leading_int(args.port)) == 0) {
    handle.close();
    print(tool, kBinaryPortUnopened);
    return;
  }
  const int type = leading_int(args.type);
  // The selector is a byte, as the display takes it.
  const int sub = leading_int(args.sub) & 0xFF;
  std::optional<int> failure;
  if (is_get_type(type)) {
    failure = get_to_file(port, args, type, sub);
  } else if (is_set_type(type)) {
    failure = set_from_file(tool, port, args, type, sub, final_value);
  } else {
    failure = kUnknownType;
  }
  const int left = LeaveBinary(port);
  handle.close();
  print(tool, failure ? *failure : left == 1 ? kDone : kLeaveFailed);
}

}  // namespace

void run_tool(const std::vector<std::string>& arguments, Tool& tool) {
  const Arguments args = parse_arguments(arguments);
  if (args.mode == "Check") {
    check(tool);
  } else if (args.mode == "Set") {
    set(tool, args);
  } else if (args.mode == "SetMultiLine") {
    set_multi_line(tool, args);
  } else if (args.mode == "Get") {
    get(tool, args, "Command:", kGetReply);
  } else if (args.mode == "GetMultiLine") {
    get(tool, args, "mlcommand:", kMultiLineReply);
  } else if (args.mode == "BIN") {
    binary_transfer(tool, args, 1);
  } else if (args.mode == "BIN-str") {
    binary_transfer(tool, args, 0);
  } else {
    print(tool, kUnknownMode);
  }
}

}  // namespace drisklet
