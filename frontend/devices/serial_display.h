#pragma once
// The display over its serial line, driven as a front end drives it:
//
// - display commands (power, input, brightness, the white-balance preset) through the
//   display-control library's API (display_control.h), each read back where the display can
//   be asked; one that fails (beyond the library's own retries) or reads back otherwise is
//   sent again, up to kCommandAttempts times, unless the library refused its name or option;
// - the 3D-LUT images, and the white-balance data, through the transfer program
//   (transfer_program.h): each sent, then read back and compared byte for byte; a transfer
//   that fails is tried again, up to kTransferAttempts times;
// - the patch on its screen: through the patch source it was given (patch_source.h), the
//   state folder of a simulated display or the patch window.
//
// After a transfer that may have left the display in binary mode, and at the end of the run, the
// run makes sure it is back in its line protocol: it asks for the power and, when the display
// is silent, sends the protocol's leave-binary frame itself.
//
// White-balance data: a 1D-LUT image (1024 codes per channel) sent with a set of type 91 to
// the display's white-balance memory (kWhiteBalanceMemory), then put in use by the preset
// "user" of whitebalance15; the preset "thru" turns it off.
#include <memory>
#include <string>
#include <vector>

#include "devices/back_ends.h"
#include "devices/display_control.h"
#include "devices/patch_source.h"
#include "report/live_line.h"
#include "run/steps.h"
#include "devices/transfer_program.h"

namespace calibrate {

// The memory selector of the display's white-balance data in a 1D-LUT transfer.
inline constexpr int kWhiteBalanceMemory = 16;
// The brightness command takes 0..100: the backlight in hundredths.
inline constexpr int kBrightnessSteps = 100;

struct SerialDisplaySetup {
  std::string port;         // "COMn"
  std::shared_ptr<PatchSource> patches;  // what puts the patches on its screen
  std::string work_dir;     // where the images sent and read back are kept
  int input = 1;            // the input the patches come through
  bool fresh = false;       // a display just started: its LUT memories hold the identity
  LiveLine* live = nullptr; // where transfers show how far they are; none: nowhere
};

class SerialDisplay : public Display {
 public:
  static constexpr int kCommandAttempts = 3;
  static constexpr int kTransferAttempts = 3;

  // Loads the display-control library. Throws StepFailed(step) when it cannot be loaded.
  SerialDisplay(const std::string& step, const Programs& programs, const SerialDisplaySetup& setup,
                RunLog& log);
  // Leaves the display in its line protocol, whatever ended the run, and says so in the log.
  ~SerialDisplay() override;
  SerialDisplay(const SerialDisplay&) = delete;
  SerialDisplay& operator=(const SerialDisplay&) = delete;

  void prepare(const std::string& step) override;
  int backlight_steps() const override { return kBrightnessSteps; }
  void set_backlight(const std::string& step, double level) override;
  void set_white_balance(const std::string& step, const std::vector<lutcore::LutEntry>& table) override;
  LutForm lut_form() const override { return LutForm::kImage; }
  void show_lut(const std::string& step, const std::string& path) override;
  void show_patch(const std::string& step, const lutcore::CodeTriple& codes) override;
  std::vector<std::string> take_sent() override { return std::move(sent_); }
  DisplayIdentity identity() const override { return identity_; }

  // Makes sure the display speaks its line protocol (see above); the power query's result.
  void ensure_line_mode(const std::string& step);

 private:
  // Identity 3D and 1D LUTs in the memory the display applies; nothing to send to a display
  // just started.
  void show_identity(const std::string& step);
  // Opens a handle for the commands of one step (options: the library's option word).
  std::unique_ptr<DisplayControl::Handle> open(const std::string& step, uint32_t options = 0);
  // The text of the get `name`, for the record; empty (and noted in the log) when the display
  // does not give it.
  std::string query(DisplayControl::Handle& handle, const std::string& name);
  // A set, then (when `check` names a get) the value read back must be `expected`.
  void command(const std::string& step, DisplayControl::Handle& handle, const std::string& name,
               const std::string& option, const std::string& check = "", const std::string& expected = "");
  // Sends an image and reads it back: `set_type` and `get_type` with the memory `selector`.
  void upload(const std::string& step, const std::string& path, const std::string& image, int set_type,
              int get_type, int selector);
  // One transfer of drisklet, shown on the live line as "[<step>] <what>" when there is one.
  int transfer(const std::string& step, const Transfer& transfer, const std::string& what);
  std::string failure(const std::string& what, int code) const;

  const Programs& programs_;
  SerialDisplaySetup setup_;
  RunLog& log_;
  DisplayControl control_;
  int port_number_;
  std::vector<std::string> sent_;
  DisplayIdentity identity_;
};

// Sends the leave-binary frame straight to the device of `port` and waits for its
// acknowledgement; false with `*why` when none came.
bool send_leave_binary(const std::string& port, std::string* why);

}  // namespace calibrate
