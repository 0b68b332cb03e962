#pragma once
// The simulated display on a pseudo-terminal: a thread answers what arrives on the master side
// while a client opens the slave side (device_path) as it would open a serial port. The
// server keeps a descriptor of the slave open itself, so clients may come and go.
#include <mutex>
#include <string>
#include <thread>

#include "platform/unique_fd.h"
#include "sim/serial/simulator.h"

namespace sim::serial {

struct ServerOptions {
  // Take the line's time at its baud rate (10 bits a byte, the rate the client set on the
  // line), as a real line would: a reply starts no earlier than the command's last byte would
  // have arrived, and its bytes go out at that pace. Off: as fast as the pseudo-terminal goes.
  bool pace = false;
};

class PtyServer {
 public:
  // Opens the pseudo-terminal in raw mode and starts serving; throws std::system_error when
  // the system gives no pseudo-terminal.
  explicit PtyServer(DisplaySimulator simulator, ServerOptions options = {});
  // Stops serving (a pause in progress is cut short) and closes the pseudo-terminal.
  ~PtyServer();
  PtyServer(const PtyServer&) = delete;
  PtyServer& operator=(const PtyServer&) = delete;

  // The slave's path: what a client opens, and what PVS_COMn maps a port name to.
  const std::string& device_path() const { return device_path_; }

  // Runs `action` on the simulator while the server is not using it (to script faults, look
  // at the traffic, or read and change the displays' state).
  template <typename Action>
  auto with_simulator(Action&& action) {
    std::lock_guard<std::mutex> lock(mutex_);
    return action(simulator_);
  }

 private:
  void serve();
  bool send(const Chunk& chunk);
  bool pause(std::chrono::microseconds duration);
  bool write_paced(const std::string& bytes);
  bool write_all(const char* data, size_t size);
  std::chrono::nanoseconds byte_time() const;

  DisplaySimulator simulator_;
  ServerOptions options_;
  std::mutex mutex_;
  platform::UniqueFd master_;
  platform::UniqueFd slave_;
  platform::UniqueFd wake_;  // an eventfd that ends the serving thread
  std::string device_path_;
  // Paced: when the bytes read so far would have finished arriving on the line.
  std::chrono::steady_clock::time_point arrived_{};
  std::thread thread_;
};

}  // namespace sim::serial
