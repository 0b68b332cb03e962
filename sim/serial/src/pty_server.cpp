#include "sim/serial/pty_server.h"

#include "platform/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <system_error>

namespace sim::serial {
namespace {

using SteadyClock = std::chrono::steady_clock;

// The baud rate the client set on the line (9600 when it is none of the usual ones).
int line_rate(int fd) {
  const int rate = platform::line_baud_rate(fd);
  return rate > 0 ? rate : 9600;
}

[[noreturn]] void fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

PtyServer::PtyServer(DisplaySimulator simulator, ServerOptions options)
    : simulator_(std::move(simulator)), options_(options) {
  master_.reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
  if (!master_) fail("posix_openpt");
  if (::grantpt(master_.get()) != 0 || ::unlockpt(master_.get()) != 0) fail("unlockpt");
  char name[128];
  if (::ptsname_r(master_.get(), name, sizeof name) != 0) fail("ptsname");
  device_path_ = name;
  slave_.reset(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
  wake_.reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  termios line{};
  if (!slave_ || !wake_ || ::tcgetattr(slave_.get(), &line) != 0) fail("pseudo-terminal slave");
  // Raw from the start, so that nothing is echoed or translated before a client sets the line.
  ::cfmakeraw(&line);
  ::cfsetispeed(&line, B9600);
  ::cfsetospeed(&line, B9600);
  ::tcsetattr(slave_.get(), TCSANOW, &line);
  thread_ = std::thread([this] { serve(); });
}

PtyServer::~PtyServer() {
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(wake_.get(), &one, sizeof one);
  thread_.join();
}

void PtyServer::serve() {
  char buffer[512];
  for (;;) {
    pollfd entries[2] = {{master_.get(), POLLIN, 0}, {wake_.get(), POLLIN, 0}};
    if (::poll(entries, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (entries[1].revents != 0) return;
    const ssize_t n = ::read(master_.get(), buffer, sizeof buffer);
    if (n <= 0) {
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      // The slave is always held open by us, so this is a real failure: stop serving, but
      // only after a moment, so that a persistent error does not spin.
      if (!pause(std::chrono::milliseconds(10))) return;
      continue;
    }
    if (options_.pace) {
      arrived_ = std::max(arrived_, SteadyClock::now()) + byte_time() * n;
    }
    std::vector<Chunk> chunks;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      chunks = simulator_.receive(std::string_view(buffer, static_cast<size_t>(n)));
    }
    if (options_.pace && !chunks.empty()) {
      const auto wait =
          std::chrono::duration_cast<std::chrono::microseconds>(arrived_ - SteadyClock::now());
      if (wait.count() > 0 && !pause(wait)) return;
    }
    for (const Chunk& chunk : chunks) {
      if (!send(chunk)) return;
    }
  }
}

bool PtyServer::send(const Chunk& chunk) {
  if (chunk.pause_before.count() > 0 && !pause(chunk.pause_before)) return false;
  if (options_.pace) return write_paced(chunk.bytes);
  return write_all(chunk.bytes.data(), chunk.bytes.size());
}

// Waits `duration` unless the server is told to stop first (then false).
bool PtyServer::pause(std::chrono::microseconds duration) {
  const auto deadline = SteadyClock::now() + duration;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - SteadyClock::now() + std::chrono::microseconds(999));
    if (left.count() <= 0) return true;
    pollfd entry{wake_.get(), POLLIN, 0};
    const int n = ::poll(&entry, 1, static_cast<int>(left.count()));
    if (n > 0) return false;
    if (n < 0 && errno != EINTR) return false;
  }
}

// One start bit, eight data bits, one stop bit per byte.
std::chrono::nanoseconds PtyServer::byte_time() const {
  return std::chrono::nanoseconds(10'000'000'000LL / line_rate(slave_.get()));
}

bool PtyServer::write_paced(const std::string& bytes) {
  const auto each = byte_time();
  auto due = SteadyClock::now();
  for (const char byte : bytes) {
    due += each;
    const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(due - SteadyClock::now());
    if (wait.count() > 0 && !pause(wait)) return false;
    if (!write_all(&byte, 1)) return false;
  }
  return true;
}

bool PtyServer::write_all(const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(master_.get(), data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return false;
    // The client is not reading: wait for room, or for the stop.
    pollfd entries[2] = {{master_.get(), POLLOUT, 0}, {wake_.get(), POLLIN, 0}};
    if (::poll(entries, 2, -1) < 0 && errno != EINTR) return false;
    if (entries[1].revents != 0) return false;
  }
  return true;
}

}  // namespace sim::serial
