#pragma once
// The second display-control library as a test plays it: every call is recorded as a line of
// text, the answers come from what the test set up. Its "FIRM0000" can switch a simulated
// display to binary mode, as the display does when it accepts the command.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "text_link.h"

namespace drisklet_test {

class FakeLibrary : public drisklet::TextLink {
 public:
  Handle Open(const char* port, unsigned options) override { return open("Open", port, options); }
  void Close(Handle handle) override {
    calls.push_back("Close " + name_of(handle));
    if (on_close) on_close();
  }
  int SetCommand(Handle handle, const char* name, const char* text) override {
    calls.push_back("Set " + name_of(handle) + " " + name + " " + text);
    return set_result ? set_result(text) : 0;
  }
  Handle OpenEx(const char* port, unsigned options) override {
    return open("OpenEx", port, options);
  }
  int GetCommand(Handle handle, const char* name, char* out, int size) override {
    calls.push_back("Get " + name_of(handle) + " " + name + " " + std::to_string(size));
    const auto answer = replies.find(name_of(handle));
    if (answer == replies.end()) return 8;
    answer->second.copy(out, static_cast<size_t>(size) - 1);
    out[std::min(answer->second.size(), static_cast<size_t>(size) - 1)] = '\0';
    return 0;
  }
  int GetInterfaceList(int** list) override {
    calls.push_back("List");
    handed_ = ports.empty() ? nullptr : ports.data();
    *list = handed_;
    return static_cast<int>(ports.size());
  }
  void ReleaseInterfaceList(int* list) override {
    calls.push_back(std::string("Release") + (list == handed_ ? "" : " foreign"));
  }

  // The ports that give a handle, and the reply each port's display gives to a get (none:
  // result 8, no reply).
  std::vector<std::string> usable = {"COM1", "COM2", "COM3", "COM5"};
  std::map<std::string, std::string> replies;
  std::vector<int> ports;
  // The result of a set command by its text (none: 0).
  std::function<int(const std::string&)> set_result;
  // Runs at every close (a handle's lock is let go there).
  std::function<void()> on_close;
  std::vector<std::string> calls;

 private:
  Handle open(const char* what, const char* port, unsigned options) {
    char word[16];
    std::snprintf(word, sizeof word, "%08X", options);
    calls.push_back(std::string(what) + " " + port + " " + word);
    for (size_t k = 0; k < usable.size(); ++k) {
      if (usable[k] == port) return &handles_[k];
    }
    return nullptr;
  }
  std::string name_of(Handle handle) const {
    for (size_t k = 0; k < usable.size(); ++k) {
      if (handle == static_cast<const void*>(&handles_[k])) return usable[k];
    }
    return "?";
  }

  int handles_[8] = {};
  int* handed_ = nullptr;
};

}  // namespace drisklet_test
