// Handles driven from several threads at once: each its own port and display, or one handle
// closed while a call on it runs. The ThreadSanitizer build (make test-tsan) runs these to
// find what the handles still share without a lock (the handle list, the model-family
// library, the log and the result file are shared by design, each behind its own lock).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "api_calls.h"
#include "commands/result_codes.h"
#include "sim/serial/pty_server.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace {

using namespace pavicom;

constexpr uint32_t kSkipDrain = 1u << 28;

class ConcurrentHandles : public testing::Test {
 protected:
  ConcurrentHandles()
      : host_env_("PVS_HOST_DIR", host_.path()),
        runtime_env_("XDG_RUNTIME_DIR", host_.path()) {
    host_.write("Pavisto.ini", "[Log]\nFolder=" + host_.file("log") + "\n");
    for (int k = 0; k < 2; ++k) {
      servers_.push_back(std::make_unique<sim::serial::PtyServer>(
          sim::serial::DisplaySimulator(sim::serial::make_chain(1))));
    }
  }

  // The system's devices, COM1 and COM2 on the two simulated displays.
  HandleEnvironment environment() {
    HandleEnvironment environment = HandleEnvironment::system();
    const std::string first = servers_[0]->device_path();
    const std::string second = servers_[1]->device_path();
    environment.devices.resolve_port = [first, second](std::string_view port) {
      return port == "COM1" ? first : second;
    };
    return environment;
  }
  void* open(const char* port) {
    return OpenHandle(handles_, port, DecodeOptions(kSkipDrain), "[Open]", environment());
  }

  testsupport::TempDir host_;
  testsupport::ScopedEnv host_env_;
  testsupport::ScopedEnv runtime_env_;
  std::vector<std::unique_ptr<sim::serial::PtyServer>> servers_;
  HandleList handles_;
};

TEST_F(ConcurrentHandles, TwoHandlesOnTwoPortsRunSideBySide) {
  void* first = open("COM1");
  void* second = open("COM2");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  std::atomic<int> wrong{0};
  auto drive = [&](void* handle, int offset) {
    char out[kResultCapacity];
    for (int k = 0; k < 20; ++k) {
      const std::string level = std::to_string((k + offset) % 32);
      if (SetCommand(handles_, handle, "bright", level.c_str()) != kResultSuccess) ++wrong;
      if (GetCommand(handles_, handle, "bright", out) != kResultSuccess || out != level) ++wrong;
      // No model-family library beside the test program: a clean failure, on both threads.
      if (GetCommand(handles_, handle, "status", out) != kResultFailed) ++wrong;
    }
  };
  std::thread one(drive, first, 0);
  std::thread two(drive, second, 7);
  one.join();
  two.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(CloseHandle(handles_, first), 1);
  EXPECT_EQ(CloseHandle(handles_, second), 1);
}

TEST_F(ConcurrentHandles, ACloseWaitsForTheCallOnItsHandle) {
  void* handle = open("COM1");
  ASSERT_NE(handle, nullptr);
  std::atomic<int> codes_other_than_expected{0};
  std::atomic<bool> started{false};
  std::thread caller([&] {
    char out[kResultCapacity];
    for (int k = 0; k < 30; ++k) {
      const int code = GetCommand(handles_, handle, "volume", out);
      if (code != kResultSuccess && code != kResultInvalidHandle) ++codes_other_than_expected;
      started = true;
    }
  });
  while (!started) std::this_thread::yield();
  EXPECT_EQ(CloseHandle(handles_, handle), 1);
  caller.join();
  EXPECT_EQ(codes_other_than_expected, 0);
  EXPECT_EQ(handles_.size(), 0u);
}

// The window the loop above only hits by chance: a call that found the handle, then waited for it
// while a close took it out of the list. Whichever of the two waiters gets the handle first, the
// call must not run on the handle (before the close: a command on a handle already closed to
// callers; after it: a command on a dropped link, code 7).
TEST_F(ConcurrentHandles, ACallThatFoundTheHandleBeforeItsCloseGivesInvalidHandle) {
  void* handle = open("COM1");
  ASSERT_NE(handle, nullptr);
  std::unique_lock<std::mutex> hold(static_cast<DisplayInterface*>(handle)->busy());
  std::atomic<int> code{-1};
  std::thread caller([&] {
    char out[kResultCapacity];
    code = GetCommand(handles_, handle, "volume", out);
  });
  // The caller holds a reference (list, this look-up, the caller's): it is past the look-up.
  while (handles_.Find(handle).use_count() < 3) std::this_thread::yield();
  std::thread closer([&] { EXPECT_EQ(CloseHandle(handles_, handle), 1); });
  while (handles_.size() != 0) std::this_thread::yield();
  hold.unlock();
  caller.join();
  closer.join();
  EXPECT_EQ(code, kResultInvalidHandle);
}

}  // namespace
