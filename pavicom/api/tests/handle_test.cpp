// The handle's open on demand and its codes, with the link's devices of the tests: reads that
// give up after 40 ms and a manual clock for the one-second waits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../link/tests/link_fixture.h"
#include "api_calls.h"
#include "commands/result_codes.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace {

using namespace pavicom;
using Lines = std::vector<std::string>;

constexpr uint32_t kSkipDrain = 1u << 28;

// Drives the handle functions directly, without the exported library, on one simulated display
// with ID 5.
class Handles : public pavicom_test::LinkOverPty {
 protected:
  Handles()
      : LinkOverPty(1, {5}),
        host_env_("PVS_HOST_DIR", host_.path()),
        runtime_env_("XDG_RUNTIME_DIR", host_.path()) {
    host_.write("Pavisto.ini", "[Log]\nFolder=" + host_.file("log") + "\n");
  }

  HandleEnvironment environment() {
    HandleEnvironment environment;
    environment.devices = devices();
    // The lambdas keep a pointer to the fixture, so a handle made from this environment must not
    // outlive the test.
    environment.link_settings = [this] { return settings(); };
    environment.handle_settings = [] {
      HandleSettings handle;
      handle.reply_timeout = 1;  // two reads of 40 ms
      handle.retry = 1;
      return handle;
    };
    environment.services = CommandServices::system;
    return environment;
  }
  // The request stores the pointer and not the flag's value, so the caller's int must live as long
  // as the handle that may read it.
  void* open(const std::string& port, uint32_t options, const int* cancel = nullptr) {
    OpenRequest request = DecodeOptions(options);
    request.cancelFlag = cancel;
    return OpenHandle(handles_, port.c_str(), request, "[Open]", environment());
  }
  int get(void* handle, const char* name) {
    char out[kResultCapacity];
    return GetCommand(handles_, handle, name, out);
  }
  // Moves the mark on each call, so a test sees only the commands that came after its previous
  // look.
  std::vector<std::string> sent() {
    const auto all = received();
    std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
    seen_ = all.size();
    return fresh;
  }
  bool logged(const std::string& text) const {
    return testsupport::read_file(host_.file("log/Pavicom.log")).find(text) != std::string::npos;
  }

  testsupport::TempDir host_;
  testsupport::ScopedEnv host_env_;
  testsupport::ScopedEnv runtime_env_;
  // Declared after the folder and the variables and therefore destroyed before them: a handle left
  // open by a failed test goes while its log folder still exists.
  HandleList handles_;
  size_t seen_ = 0;
};

TEST(OptionWord, DecodesEveryField) {
  // The shift binds tighter than the bitwise or, so no brackets are needed; the word is
  // 0x84030A05.
  const OpenRequest request = DecodeOptions(5u | 10u << 8 | 3u << 16 | 4u << 24 | 1u << 31);
  EXPECT_EQ(request.displayId, 5);
  EXPECT_EQ(request.retryCount, 10);
  EXPECT_EQ(request.replyTimeout, 3);
  EXPECT_EQ(request.baudRate, 9600);
  EXPECT_EQ(request.bit31Flag, 1);
  EXPECT_EQ(request.checkBeforeSet, 1);
  const std::vector<std::pair<uint32_t, int>> bauds = {
      {5u << 24, 19200}, {6u << 24, 38400}, {7u << 24, 115200}, {3u << 24, 0}, {0, 0}};
  for (const auto& [bits, baud] : bauds) EXPECT_EQ(DecodeOptions(bits).baudRate, baud);
  // Sets bits 28, 29 and 30 together; the last one is inverted, so the check reads 0 where the
  // other two read 1.
  const OpenRequest flags = DecodeOptions(7u << 28);
  EXPECT_EQ(flags.skipDrain, 1);
  EXPECT_EQ(flags.noIdMode, 1);
  EXPECT_EQ(flags.checkBeforeSet, 0);
}

TEST_F(Handles, AFailedIdLockGivesTheCodeOfTheLockNotOfTheUnlock) {
  struct Case {
    std::string fault;  // acting on the lock only
    int code;
    std::string log;
  };
  // Each fault spoils the lock while the unlock that follows is answered normally, so a code taken
  // from the unlock would hide the failure.
  const std::vector<Case> cases = {
      {"IDLK 1 silence", kResultNoReply, "[Get] Cannot open because of timeout (COM1)"},
      {"IDLK 1 error", kResultErrorReply, "[Get] Error Returned. Cannot Lock ID (COM1, ID=5)"},
      {"IDLK 1 locked", kResultLocked, "[Get] Serial Locked (COM1)"},
      {"IDLK 1 unselected", kResultUnselected, "[Get] Serial Unselected (COM1)"},
      {"IDLK 1 reply NAK", kResultFailed, "[Get] Cannot Lock ID (COM1, ID=5)"},
  };
  void* handle = open("COM1", 5u | kSkipDrain);
  ASSERT_NE(handle, nullptr);
  for (const Case& c : cases) {
    fault(c.fault);
    EXPECT_EQ(get(handle, "power"), c.code) << c.fault;
    EXPECT_TRUE(logged(c.log)) << c.fault;
    // Reading the commands here also empties the list for the next row, and for the exact
    // comparison after the loop.
    const Lines lines = sent();
    EXPECT_EQ(lines.back(), "IDLK   0") << c.fault;  // the unlock, answered
  }
  EXPECT_EQ(get(handle, "power"), kResultSuccess);  // the handle stays usable
  // The lock is sent again because the failed opens left the port closed. It then holds until the
  // close, which sends the unlock.
  EXPECT_EQ(sent(), (Lines{"IDLK   5", "POWR????"}));
  EXPECT_EQ(CloseHandle(handles_, handle), 1);
  EXPECT_EQ(sent(), Lines{"IDLK   0"});
}

TEST_F(Handles, ACancelStopsTheOpenAndLaterOpensMayBeCancelledToo) {
  int cancel = 0;
  void* handle = open("COM1", 5u | kSkipDrain, &cancel);
  ASSERT_NE(handle, nullptr);
  fault("IDLK 1 silence");
  // Raised before the call, so the outcome does not depend on timing and no second thread is
  // needed.
  cancel = 1;
  EXPECT_EQ(get(handle, "power"), kResultCancelled);
  EXPECT_TRUE(logged("[Get] User cancel to Open."));
  cancel = 0;
  EXPECT_EQ(get(handle, "power"), kResultSuccess);
  // This time the port is already open and the command itself goes unanswered, so the cancel is
  // seen by the command and not by the open.
  fault("POWR 1 silence");
  cancel = 1;
  EXPECT_EQ(get(handle, "power"), kResultCancelled);  // the flag still counts after a close
  cancel = 0;
  EXPECT_EQ(CloseHandle(handles_, handle), 1);
}

TEST_F(Handles, APortThatIsLockedOrMissingIsToldApart) {
  void* first = open("COM1", 0);
  ASSERT_NE(first, nullptr);
  // The lower-case name means the same port, so it meets the lock that the first handle holds.
  EXPECT_EQ(open("com1", 0), nullptr);  // its lock is held: waits of a second, then null
  // The manual clock adds up the waits, three of one second, without the test spending that time.
  EXPECT_EQ(clock_.slept(), std::chrono::seconds(3));
  EXPECT_EQ(handles_.size(), 1u);
  EXPECT_EQ(CloseHandle(handles_, first), 1);

  HandleEnvironment missing = environment();
  // The port resolves to a path in the test's folder where no file was made: mapped, but with no
  // device behind it.
  missing.devices.resolve_port = [this](std::string_view) { return host_.file("none"); };
  OpenRequest request = DecodeOptions(0);
  request.newProtocol = 1;
  void* framed = OpenHandle(handles_, "COM2", request, "[OpenIF]", missing);
  // The open succeeds because the device is not touched until the first command, which is where
  // the missing path shows.
  ASSERT_NE(framed, nullptr);
  char out[16];
  EXPECT_EQ(CommunicateNP(handles_, framed, "POWR", "?", out, sizeof out, 0), kResultCannotOpen);
  EXPECT_TRUE(logged("[NewP] Cannot open (COM2)"));
  EXPECT_EQ(CloseHandle(handles_, framed), 1);
}

}  // namespace
