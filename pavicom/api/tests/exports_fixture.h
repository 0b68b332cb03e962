#pragma once
// The library as a caller loads it (libpavicom.so, with libkestrane.so beside it) driving the
// simulated display on a pseudo-terminal mapped as COM1. The host folder holds the settings
// ("Pavisto.ini": only mapped ports, replies awaited 1 s, the log in the test's folder) and the
// model-family table; the result file goes to a runtime folder of the test's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pavicom/pavicom.h"
#include "sim/serial/pty_server.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace pavicom_test {

class ExportsOverPty : public testing::Test {
 protected:
  explicit ExportsOverPty(std::vector<int> ids = {})
      : server_(sim::serial::DisplaySimulator(sim::serial::make_chain(1, ids))),
        host_env_("PVS_HOST_DIR", host_.path()),
        runtime_env_("XDG_RUNTIME_DIR", runtime_.path()),
        data_env_("PVS_PROGRAMDATA", data_.path()),
        com1_env_("PVS_COM1", server_.device_path()) {
    host_.write("Pavisto.ini", "[COM]\r\nTimeout=1\r\n[Ports]\r\nFallback=0\r\n[Log]\r\nFolder=" +
                                   host_.file("log") + "\r\n");
    host_.write("Kestrane.ini",
                "[Families]\r\nPV-5501=7\r\nPV-0015=15\r\nPJ-WX4000=100\r\nVK-7500=25\r\n");
  }

  // A get: the code, the text in `out_`.
  int get(PVSIF_HANDLE handle, const std::string& name) {
    out_.assign(PVSIF_RESULT_SIZE, '#');
    const int code = PVSIF_GetCommand(handle, name.c_str(), out_.data());
    if (code != PVSIF_INVALID_HANDLE && code != PVSIF_UNKNOWN_COMMAND) {
      out_.resize(std::string(out_.c_str()).size());
    }
    return code;
  }
  // The commands the display received since the last call.
  std::vector<std::string> sent() {
    const auto all =
        server_.with_simulator([](sim::serial::DisplaySimulator& s) { return s.commands(); });
    std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
    seen_ = all.size();
    return fresh;
  }
  template <typename Change>
  void on_display(Change change) {
    server_.with_simulator(
        [&](sim::serial::DisplaySimulator& s) { change(s.chain().displays[0]); });
  }
  std::string result_file() const { return testsupport::read_file(runtime_.file("Pavicom.ini")); }
  std::string log_file() const { return testsupport::read_file(host_.file("log/Pavicom.log")); }
  bool logged(const std::string& text) const { return log_file().find(text) != std::string::npos; }

  sim::serial::PtyServer server_;
  testsupport::TempDir host_;
  testsupport::TempDir runtime_;
  testsupport::TempDir data_;
  testsupport::ScopedEnv host_env_;
  testsupport::ScopedEnv runtime_env_;
  testsupport::ScopedEnv data_env_;
  testsupport::ScopedEnv com1_env_;
  std::string out_;

 private:
  size_t seen_ = 0;
};

}  // namespace pavicom_test
