#pragma once
// Environment variables the run sets for itself and for the programs it starts (the device
// libraries read their folders and port map from the environment), put back as they were when
// the object goes.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace calibrate {

class RunEnvironment {
 public:
  RunEnvironment() = default;
  ~RunEnvironment();
  RunEnvironment(const RunEnvironment&) = delete;
  RunEnvironment& operator=(const RunEnvironment&) = delete;

  // Sets `name` to `value` until the object goes.
  void set(const std::string& name, const std::string& value);

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;  // in the order set
};

}  // namespace calibrate
