#pragma once
// Named commands run through a session on a link to the simulated display over a real
// pseudo-terminal (the link fixture's short reads and manual clock). The settings files live
// in a temporary host folder; the session's services are the test's own: its log lines, the
// values published, the local time and the table of model families.
#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../link/tests/link_fixture.h"
#include "commands/command_names.h"
#include "commands/dispatch.h"
#include "commands/session.h"
#include "sim/serial/display.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace pavicom_test {

class CommandsOverPty : public LinkOverPty {
 protected:
  explicit CommandsOverPty(int displays = 1, std::vector<int> ids = {})
      : LinkOverPty(displays, std::move(ids)), host_("PVS_HOST_DIR", host_dir_.path()) {
    open_line();
  }

  // A line-protocol session (the default) or a framed one for display `id`, on a port opened
  // anew.
  void open_line(pavicom::CommandOptions options = {}) {
    options_ = options;
    session_.reset();
    link_.reset();  // the port is exclusive
    link_ = line_link();
    session_ = std::make_unique<pavicom::Session>(*link_, options_, services());
  }
  void open_framed(int id, pavicom::CommandOptions options = {}) {
    options_ = options;
    options_.displayId = id;
    session_.reset();
    link_.reset();
    link_ = frame_link(id);
    session_ = std::make_unique<pavicom::Session>(*link_, options_, services());
  }

  int set(const std::string& name, const std::string& option) {
    session_->result().clear();
    return pavicom::RunSet(pavicom::FindCommand(name), option, *session_);
  }
  int get(const std::string& name) {
    session_->result().clear();
    return pavicom::RunGet(pavicom::FindCommand(name), name, *session_);
  }
  // The result text as a get hands it out: without its last ",".
  std::string result() const {
    std::string text = session_->result().text();
    if (!text.empty() && text.back() == ',') text.pop_back();
    return text;
  }

  // The display's state and model.
  void set_number(const std::string& code, int value, size_t display = 0) {
    server_.with_simulator([&](sim::serial::DisplaySimulator& s) {
      s.chain().displays[display].numbers[code] = value;
    });
  }
  int number(const std::string& code, size_t display = 0) {
    return server_.with_simulator([&](sim::serial::DisplaySimulator& s) {
      return s.chain().displays[display].numbers[code];
    });
  }
  void set_model(const std::string& model) {
    server_.with_simulator([&](sim::serial::DisplaySimulator& s) {
      sim::serial::set_model(s.chain(), *sim::serial::parse_model(model));
    });
  }
  // The commands the display received since the last call.
  std::vector<std::string> sent() {
    std::vector<std::string> all = received();
    std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
    seen_ = all.size();
    return fresh;
  }
  void forget_sent() { sent(); }

  testsupport::TempDir host_dir_;
  testsupport::ScopedEnv host_;
  pavicom::CommandOptions options_;
  std::unique_ptr<pavicom::SerialLink> link_;
  std::unique_ptr<pavicom::Session> session_;
  std::map<std::string, std::string> published_;
  std::tm now_{};
  std::map<std::string, int> families_;

 private:
  pavicom::CommandServices services() {
    pavicom::CommandServices services;
    services.log = sink();
    services.log_once = sink();
    services.publish = [this](std::string_view key, std::string_view value) {
      published_[std::string(key)] = std::string(value);
    };
    services.local_time = [this] { return now_; };
    // As the library answers: a model missing from the table is family 0.
    services.model_family = [this](std::string_view model) {
      pavicom::ModelFamily answer;
      const auto found = families_.find(std::string(model));
      answer.found = true;
      if (found != families_.end()) answer.family = found->second;
      return answer;
    };
    return services;
  }

  size_t seen_ = 0;
};

}  // namespace pavicom_test
