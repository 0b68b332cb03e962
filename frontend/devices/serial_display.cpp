/*
 * Drives a display over one serial port by two routes: short commands through a library handle,
 * and LUT images through a separate transfer program that works on files. command() and upload()
 * share one pattern: send, read back, compare, and try again a limited number of times before
 * throwing StepFailed. Handles are opened per task and released before a transfer starts, so none
 * is held here while the transfer program uses the port. Successful commands and uploads are
 * recorded in sent_, which take_sent() hands over. ensure_line_mode() is the recovery step, run
 * after certain transfer failures and from the destructor.
 */
#include "devices/serial_display.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "lutcore/lut_image.h"
#include "pavicom/pavicom.h"
#include "platform/com_port.h"
#include "platform/file_read.h"
#include "platform/format.h"
#include "platform/serial_port.h"
#include "devices/port_diagnosis.h"
#include "formats/lut_files.h"
#include "lutcore/patch_codes.h"
#include "run/step_files.h"
#include "devices/transfer_watch.h"

namespace calibrate {
namespace {

// Seconds of silence after which the display is taken to be in binary mode.
constexpr int kProbeSeconds = 1;

// A command that failed with this code may work when sent again: not an unknown command or
// option, nor a handle the library does not know.
bool transient(int code) {
  // Any other failure code, PVSIF_NO_REPLY among them, counts as worth another try.
  return code != PVSIF_INVALID_HANDLE && code != PVSIF_UNKNOWN_COMMAND && code != PVSIF_BAD_OPTION;
}
constexpr int kAppliedMemory = 0;  // the LUT memory the display applies

std::string base_name(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string read_whole(const std::string& step, const std::string& path) {
  std::string bytes, error;
  // A missing file gets a message of its own; for other failures the reader's error text is passed
  // on by the throw after the switch.
  switch (platform::read_regular_file(path, platform::Links::kFollow, &bytes, &error)) {
    case platform::FileRead::kRead: return bytes;
    case platform::FileRead::kMissing: throw StepFailed(step, "no file " + path);
    case platform::FileRead::kFailed: break;
  }
  throw StepFailed(step, error);
}

// The 3D-LUT image as the display keeps it: the image bytes of the file and their check byte
// (the transfer program computes it afresh, whatever the file holds after the image).
std::string lut3d_as_kept(const std::string& step, const std::string& path) {
  std::string image = read_whole(step, path);
  // Only the image data has to be there: a file that ends before the check byte is accepted,
  // because that byte is computed below.
  if (image.size() < lutcore::kImageDataBytes) {
    throw StepFailed(step, path + " holds " + std::to_string(image.size()) + " bytes, not a 3D-LUT image of " +
                               std::to_string(lutcore::kImageBytes));
  }
  // Brings the image to its full size, cutting off whatever follows it in the file, so that the
  // last byte is the place of the check byte.
  image.resize(lutcore::kImageBytes);
  image.back() = static_cast<char>(lutcore::image_check_byte(reinterpret_cast<const uint8_t*>(image.data())));
  return image;
}

// Where two images first differ, for the log.
std::string first_difference(const std::string& a, const std::string& b) {
  // The sizes must be equal before std::mismatch runs, as it reads b for the whole length of a.
  // Offsets count from 0: "abcd" against "abxd" gives "byte 2 differs". Here a is the image sent
  // and b the one read back.
  if (a.size() != b.size()) return std::to_string(b.size()) + " bytes instead of " + std::to_string(a.size());
  const auto at = std::mismatch(a.begin(), a.end(), b.begin());
  return "byte " + std::to_string(at.first - a.begin()) + " differs";
}

}  // namespace

// The programs and the log are kept by reference and must outlive this object, whose destructor
// still writes to the log. The setup is copied.
SerialDisplay::SerialDisplay(const std::string& step, const Programs& programs, const SerialDisplaySetup& setup,
                             RunLog& log)
    : programs_(programs), setup_(setup), log_(log), control_(programs.display_control),
      port_number_(platform::com_port_number(setup.port)) {
  if (!control_.loaded()) throw StepFailed(step, control_.error());
}

SerialDisplay::~SerialDisplay() {
  constexpr char kEnd[] = "end of the run";
  // An exception leaving a destructor would end the program, so a display that cannot be brought
  // back becomes a note in the log.
  try {
    ensure_line_mode(kEnd);
    log_.note("display " + setup_.port + ": answers in its line protocol at the end of the run");
  } catch (const StepFailed& failure) {
    log_.note("display " + setup_.port + ": at the end of the run: " + failure.detail());
  } catch (const std::exception& failure) {
    log_.note("display " + setup_.port + ": at the end of the run: " + failure.what());
  }
}

// The port is tried only for PVSIF_CANNOT_OPEN, at the time the message is built, so the reason
// describes the device at that moment.
std::string SerialDisplay::failure(const std::string& what, int code) const {
  // The library says only that it cannot open the port: the device and the system's reason
  // come from trying the device here.
  const std::string why = code == PVSIF_CANNOT_OPEN ? "; " + port_open_problem(setup_.port) : "";
  return "display " + setup_.port + ": " + what + ": code " + std::to_string(code) + " (" +
         display_control_code_meaning(code) + why + ")";
}

std::unique_ptr<DisplayControl::Handle> SerialDisplay::open(const std::string& step, uint32_t options) {
  std::unique_ptr<DisplayControl::Handle> handle = control_.open(setup_.port, options);
  if (!handle) {
    throw StepFailed(step, "display " + setup_.port + ": the display-control library cannot open the port: " +
                               port_open_problem(setup_.port));
  }
  return handle;
}

void SerialDisplay::command(const std::string& step, DisplayControl::Handle& handle, const std::string& name,
                            const std::string& option, const std::string& check, const std::string& expected) {
  // Holds the reason of the latest failed attempt, which is the one the final exception reports.
  std::string why;
  for (int attempt = 1; attempt <= kCommandAttempts; ++attempt) {
    const int code = handle.set(name, option);
    log_.note("display " + setup_.port + ": " + name + " " + option + ": " + std::to_string(code));
    std::string text;
    int read = 0;
    if (code == 0 && !check.empty()) {
      read = handle.get(check, &text);
      log_.note("display " + setup_.port + ": " + check + " reads \"" + text + "\": " + std::to_string(read));
    }
    // Without a check, read stays 0 and text stays empty, so a set that returned 0 passes against
    // the default empty expected value. With a check, the text has to match exactly: power "on"
    // must read back as "1".
    if (code == 0 && read == 0 && text == expected) {
      sent_.push_back(name + " " + option + (check.empty() ? "" : " (" + check + " reads " + text + ")"));
      return;
    }
    if (code != 0) {
      why = failure(name + " " + option, code);
      // A refused name or option, or an unknown handle, would fail the same way again, so the
      // remaining attempts are skipped. A wrong value read back is always retried, and each retry
      // sends the set again, not just the get.
      if (!transient(code)) break;
    } else if (read != 0) {
      why = failure("reading " + check + " back", read);
      if (!transient(read)) break;
    } else {
      why = "display " + setup_.port + ": " + check + " reads \"" + text + "\" after " + name + " " + option +
            ", not \"" + expected + "\"";
    }
  }
  throw StepFailed(step, why);
}

void SerialDisplay::prepare(const std::string& step) {
  {  // one handle for the commands of the step
    const std::unique_ptr<DisplayControl::Handle> handle = open(step);
    command(step, *handle, "power", "on", "power", "1");
    const std::string input = std::to_string(setup_.input);
    command(step, *handle, "input", input, "input", input);
    command(step, *handle, "whitebalance15", "thru", "whitebalance15", "0");
    // The set and the get have different names here: led_brightness is written, bright is read.
    command(step, *handle, "led_brightness", std::to_string(kBrightnessSteps), "bright",
            std::to_string(kBrightnessSteps));
    // Read for the record only: a query that fails leaves its field empty and does not stop the
    // step.
    identity_ = {query(*handle, "model"), query(*handle, "serial")};
  }
}

std::string SerialDisplay::query(DisplayControl::Handle& handle, const std::string& name) {
  std::string text;
  const int code = handle.get(name, &text);
  log_.note("display " + setup_.port + ": " + name + " reads \"" + text + "\": " + std::to_string(code));
  return code == 0 ? text : std::string();
}

void SerialDisplay::show_identity(const std::string& step) {
  if (setup_.fresh) return;  // its memories hold the identity
  const std::string lut3d = setup_.work_dir + "/Identity3DLUT.bin";
  const std::string lut1d = setup_.work_dir + "/Identity1DLUT.bin";
  const std::string image3d = formats::format_lut3d_image(lutcore::identity_lut3d());
  const std::string image1d = formats::format_lut1d_image(lutcore::identity_lut1d());
  // The transfer program is given paths, not bytes, so both files must be written before the
  // uploads.
  write_files_or_fail(step, {{lut3d, image3d}, {lut1d, image1d}});
  upload(step, lut3d, image3d, kSet3D, kGet3D, kAppliedMemory);
  upload(step, lut1d, image1d, kSet1D, kGet1D, kAppliedMemory);
}

void SerialDisplay::set_backlight(const std::string& step, double level) {
  // Rounds to whole steps and keeps them within 1..100: level 0.5 gives 50, 0.004 rounds to 0 and
  // is raised to 1, and 1.2 gives 120, cut to 100. A level of 0 therefore still asks for
  // brightness 1.
  const long brightness = std::clamp(std::lround(level * kBrightnessSteps), 1L, long{kBrightnessSteps});
  const std::unique_ptr<DisplayControl::Handle> handle = open(step);
  command(step, *handle, "led_brightness", std::to_string(brightness), "bright", std::to_string(brightness));
}

void SerialDisplay::set_white_balance(const std::string& step, const std::vector<lutcore::LutEntry>& table) {
  const std::string path = setup_.work_dir + "/PanelWB.bin";
  const std::string image = formats::format_lut1d_image(table);
  write_file_or_fail(step, path, image);
  upload(step, path, image, kSet1D, kGet1D, kWhiteBalanceMemory);
  // The preset is switched only after the table has been sent and verified; if the upload throws,
  // the preset stays as it was. The preset "user" reads back as "99".
  const std::unique_ptr<DisplayControl::Handle> handle = open(step);
  command(step, *handle, "whitebalance15", "user", "whitebalance15", "99");
}

void SerialDisplay::show_lut(const std::string& step, const std::string& path) {
  if (path.empty()) return show_identity(step);
  // The caller's own file is sent, while the comparison uses the image with its recomputed check
  // byte, so a stale check byte in the file does not count as a difference.
  upload(step, path, lut3d_as_kept(step, path), kSet3D, kGet3D, kAppliedMemory);
}

void SerialDisplay::show_patch(const std::string& step, const lutcore::CodeTriple& codes) {
  uint32_t drive[3] = {};
  for (int c = 0; c < 3; ++c) {
    // Written as a negated range test so that NaN, for which every comparison is false, is refused
    // too. The floor test refuses fractions such as 12.5. Both must come before the cast, which is
    // undefined for values that do not fit.
    if (!(codes[c] >= 0.0 && codes[c] <= patch_window::kMaxDrive) || codes[c] != std::floor(codes[c])) {
      throw StepFailed(step, "the screen: a patch is three integer drive codes 0..4095, not " +
                                 platform::format("%g,%g,%g", codes[0], codes[1], codes[2]));
    }
    drive[c] = static_cast<uint32_t>(codes[c]);
  }
  // The setup must have been given a patch source, as the pointer is used without a test.
  setup_.patches->show(step, {drive[0], drive[1], drive[2]});
}

void SerialDisplay::upload(const std::string& step, const std::string& path, const std::string& image,
                           int set_type, int get_type, int selector) {
  const std::string name = base_name(path);
  const std::string readback = setup_.work_dir + "/" + name + ".readback";
  int code = 0;
  std::string why;
  // An attempt is the whole round of sending, reading back and comparing, so a failed read-back
  // also sends the image again. The read-back is skipped when the sending failed, and code then
  // still holds the result of the sending.
  for (int attempt = 1; attempt <= kTransferAttempts; ++attempt) {
    const std::string memory = "memory " + std::to_string(selector);
    code = transfer(step, {port_number_, path, set_type, selector}, "sending " + name + " to " + memory);
    if (code == 0) {
      code = transfer(step, {port_number_, readback, get_type, selector}, "reading " + name + " back from " + memory);
    }
    if (code == 0) {
      // A read-back file that cannot be read throws from here and ends the step without another
      // attempt.
      const std::string held = read_whole(step, readback);
      if (held == image) {
        sent_.push_back(name + " into memory " + std::to_string(selector) + " (BIN type " + std::to_string(set_type) +
                        "), read back (type " + std::to_string(get_type) + "): the same " +
                        std::to_string(image.size()) + " bytes" +
                        (attempt > 1 ? ", at attempt " + std::to_string(attempt) : ""));
        return;
      }
      why = "the image read back differs: " + first_difference(image, held);
    } else {
      why = "drisklet result " + std::to_string(code) + " (" + transfer_code_meaning(code) + ")";
      // The line protocol has to be back before the next attempt. If the display still does not
      // answer, this throws and the remaining attempts are dropped.
      if (may_remain_in_binary_mode(code)) ensure_line_mode(step);
    }
    log_.note("display " + setup_.port + ": sending " + name + ", attempt " + std::to_string(attempt) + ": " + why);
  }
  throw StepFailed(step, "display " + setup_.port + ": sending " + name + " (BIN type " + std::to_string(set_type) +
                             ", memory " + std::to_string(selector) + ") failed " +
                             std::to_string(kTransferAttempts) + " times; the last: " + why +
                             " (the transfer's details are in Binary.txt)");
}

int SerialDisplay::transfer(const std::string& step, const Transfer& transfer, const std::string& what) {
  if (setup_.live == nullptr) return run_transfer(programs_, log_, step, transfer);
  // The watch lives until the transfer has returned, as the return value is computed before locals
  // are destroyed.
  TransferWatch watch(*setup_.live, "[" + step + "] " + what, platform::system_clock());
  return run_transfer(programs_, log_, step, transfer, &watch);
}

void SerialDisplay::ensure_line_mode(const std::string& step) {
  // A display in binary mode stays silent: one attempt with a short reply time-out tells.
  const uint32_t probe = PVSIF_OPTION_RETRY(1) | PVSIF_OPTION_TIMEOUT(kProbeSeconds);
  std::string text;
  // The handle is a temporary, destroyed at the end of this statement, before send_leave_binary()
  // opens the same device itself.
  int code = open(step, probe)->get("power", &text);
  if (code == 0) return;
  // Only silence is answered with the frame; any other error goes straight to the exception.
  if (code == PVSIF_NO_REPLY) {
    std::string why;
    const bool left = send_leave_binary(setup_.port, &why);
    log_.note("display " + setup_.port + ": silent in its line protocol; leave-binary frame sent: " +
              (left ? "acknowledged" : why));
    sent_.push_back("leave-binary frame (the display was silent)");
    // The second power query decides, not the acknowledgement, which is only logged: a display
    // that answers now is accepted even if its acknowledgement was lost.
    code = open(step, probe)->get("power", &text);
    if (code == 0) return;
  }
  throw StepFailed(step, failure("the display does not answer in its line protocol (power query)", code));
}

bool send_leave_binary(const std::string& port, std::string* why) {
  static const unsigned char kLeave[] = {0xAA, 0xF0, 0x01, 0x00, 0x00, 0x64};
  constexpr int kBinaryBaud = 38400;
  const std::string device = platform::com_port_device(port);
  platform::SerialOpenResult opened = platform::open_serial_port(device, kBinaryBaud);
  if (!opened.port) {
    *why = "the port " + (device.empty() ? port : device) + " cannot be opened: " + std::strerror(opened.system_error);
    return false;
  }
  using std::chrono::milliseconds;
  opened.port->set_timeouts({milliseconds(1), milliseconds(1000), milliseconds(1), milliseconds(100)});
  // Drops bytes that arrived earlier, so that they are not taken for the reply.
  opened.port->purge_input();
  if (opened.port->write(kLeave, sizeof kLeave) != sizeof kLeave) {
    *why = "the frame could not be written";
    return false;
  }
  // The reply: AA F0 01 00, the acknowledgement, the checksum.
  unsigned char reply[6] = {};
  const size_t got = opened.port->read(reply, sizeof reply);
  unsigned sum = 0;
  for (size_t k = 0; k < got; ++k) sum += reply[k];
  // A valid reply has all six bytes and a sum whose low byte is 0xFF. The leading AA F0 01 00 add
  // up to 0x19B, so the last two bytes must add 0x64 modulo 256. The value 0xFE in the
  // acknowledgement's place is a refusal even when the sum is right.
  if (got != sizeof reply || (sum & 0xFF) != 0xFF || reply[4] == 0xFE) {
    *why = got == 0 ? "no reply" : "no acknowledgement";
    return false;
  }
  return true;
}

}  // namespace calibrate
