#include "platform/serial_port.h"

#include "platform/unique_fd.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

using SteadyClock = std::chrono::steady_clock;

struct BaudCode {
  int rate;
  speed_t code;
};

constexpr BaudCode kBaudCodes[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},
    {150, B150},       {200, B200},       {300, B300},       {600, B600},
    {1200, B1200},     {1800, B1800},     {2400, B2400},     {4800, B4800},
    {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
    {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

bool baud_code(int rate, speed_t* code) {
  for (const BaudCode& entry : kBaudCodes) {
    if (entry.rate == rate) {
      *code = entry.code;
      return true;
    }
  }
  return false;
}

SerialOpenError classify_open_errno(int error) {
  switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return SerialOpenError::kNotFound;
    case EBUSY:
    case EACCES:
    case EPERM:
    case EWOULDBLOCK:
      return SerialOpenError::kBusy;
    default:
      return SerialOpenError::kOther;
  }
}

// Milliseconds left until `deadline`, for poll: 0 once it has passed.
int remaining_ms(SteadyClock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
  if (left.count() <= 0) return 0;
  // Round up so that a poll does not return a hair before the deadline and spin once more.
  return static_cast<int>(left.count()) + 1;
}

// Errors of a read or write on a line that has gone: hung up, or its device removed.
bool is_line_gone_error(int error) { return error == EIO || error == ENXIO || error == ENODEV; }

// Waits for `events` on `fd` until `deadline`. True when the descriptor is ready for them;
// false on a time-out, and on a hang-up or an error that leaves nothing to read or write.
bool wait_ready(int fd, short events, SteadyClock::time_point deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    const int n = ::poll(&entry, 1, remaining_ms(deadline));
    if (n > 0) return (entry.revents & events) != 0;
    if (n == 0 || errno != EINTR) return false;
  }
}

class TermiosSerialPort final : public SerialPort {
 public:
  explicit TermiosSerialPort(UniqueFd fd) : fd_(std::move(fd)) {}
  // The exclusive flag belongs to the terminal, not to the descriptor: give it back, or the
  // next opener of a line that someone else still holds open would be refused.
  ~TermiosSerialPort() override { ::ioctl(fd_.get(), TIOCNXCL); }
  TermiosSerialPort(const TermiosSerialPort&) = delete;
  TermiosSerialPort& operator=(const TermiosSerialPort&) = delete;

  void set_timeouts(const SerialTimeouts& timeouts) override { timeouts_ = timeouts; }

  size_t read(void* buffer, size_t size) override {
    const auto deadline =
        SteadyClock::now() + timeouts_.read_constant + timeouts_.read_multiplier * size;
    auto* out = static_cast<unsigned char*>(buffer);
    size_t count = 0;
    while (count < size) {
      const ssize_t n = ::read(fd_.get(), out + count, size - count);
      if (n > 0) {
        count += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // A raw line answers "nothing yet" with 0 (VMIN 0) or EAGAIN; other errors end the read.
      if (n < 0 && errno != EAGAIN) {
        gone_ = gone_ || is_line_gone_error(errno);
        break;
      }
      if (!wait_ready(fd_.get(), POLLIN, deadline)) break;
      // Ready but still nothing: the line has gone (a hung-up terminal reads as empty).
      const ssize_t again = ::read(fd_.get(), out + count, size - count);
      if (again > 0) {
        count += static_cast<size_t>(again);
      } else if (again == 0 || (errno != EAGAIN && errno != EINTR)) {
        gone_ = gone_ || again == 0 || is_line_gone_error(errno);
        break;
      }
    }
    return count;
  }

  size_t write(const void* data, size_t size) override {
    const auto deadline =
        SteadyClock::now() + timeouts_.write_constant + timeouts_.write_multiplier * size;
    const auto* in = static_cast<const unsigned char*>(data);
    size_t count = 0;
    while (count < size) {
      const ssize_t n = ::write(fd_.get(), in + count, size - count);
      if (n > 0) {
        count += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n == 0 || errno != EAGAIN) {
        gone_ = gone_ || (n < 0 && is_line_gone_error(errno));
        break;
      }
      if (!wait_ready(fd_.get(), POLLOUT, deadline)) break;
    }
    wait_sent(deadline);
    return count;
  }

  void purge_input() override { ::tcflush(fd_.get(), TCIFLUSH); }
  bool line_gone() const override { return gone_; }
  // Only bytes still in the output queue are dropped. A pseudo-terminal hands written bytes
  // to its peer at once and keeps no output queue; flushing it would discard what the peer
  // has not read yet, bytes that on a real line would already have left.
  void purge_output() override {
    if (output_queued() > 0) ::tcflush(fd_.get(), TCOFLUSH);
  }

 private:
  int output_queued() const {
    int queued = 0;
    return ::ioctl(fd_.get(), TIOCOUTQ, &queued) == 0 ? queued : 0;
  }

  // A write is done when its bytes have left, as on the Windows line, not when they are
  // queued: wait for the output queue to empty, at most until the write's deadline.
  void wait_sent(SteadyClock::time_point deadline) const {
    while (output_queued() > 0 && SteadyClock::now() < deadline) ::poll(nullptr, 0, 1);
  }

  UniqueFd fd_;
  SerialTimeouts timeouts_;
  bool gone_ = false;
};

// Opens the device for reading and writing without making it our controlling terminal and
// without waiting for a modem line; an interrupted open is tried again. -1 with errno set.
int open_device(const std::string& device) {
  int fd = -1;
  do {
    fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

SerialOpenResult failure(SerialOpenError error, int system_error) {
  SerialOpenResult result;
  result.error = error;
  result.system_error = system_error;
  return result;
}

// Raw 8N1 at `speed`, receiver on, modem control lines ignored, no flow control of either
// kind, reads that return at once (the deadlines are ours).
bool set_line(int fd, speed_t speed) {
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) return false;
  ::cfmakeraw(&settings);
  settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  settings.c_cflag |= CS8 | CREAD | CLOCAL;
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  if (::cfsetispeed(&settings, speed) != 0 || ::cfsetospeed(&settings, speed) != 0) return false;
  return ::tcsetattr(fd, TCSANOW, &settings) == 0;
}

}  // namespace

int line_baud_rate(int fd) {
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) return 0;
  const speed_t speed = ::cfgetospeed(&settings);
  for (const BaudCode& entry : kBaudCodes) {
    if (entry.code == speed) return entry.rate;
  }
  return 0;
}

bool is_supported_baud_rate(int baud_rate) {
  speed_t code;
  return baud_code(baud_rate, &code);
}

bool serial_device_present(const std::string& device) {
  const int fd = open_device(device);
  if (fd < 0) return errno != EIO && classify_open_errno(errno) != SerialOpenError::kNotFound;
  const UniqueFd owned(fd);
  return ::isatty(fd) != 0;
}

SerialOpenResult open_serial_port(const std::string& device, int baud_rate) {
  const int fd = open_device(device);
  if (fd < 0) return failure(classify_open_errno(errno), errno);
  UniqueFd owned(fd);

  // The lock makes the open exclusive for every process, root included (TIOCEXCL alone does
  // not stop root).
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) return failure(classify_open_errno(errno), errno);

  if (!::isatty(fd)) return failure(SerialOpenError::kSettings, errno);
  speed_t speed;
  if (!baud_code(baud_rate, &speed)) return failure(SerialOpenError::kSettings, EINVAL);
  if (!set_line(fd, speed)) return failure(SerialOpenError::kSettings, errno);
  if (::ioctl(fd, TIOCEXCL) != 0) return failure(SerialOpenError::kSettings, errno);
  // A pseudo-terminal has no modem lines; there the request fails and nothing is lost.
  int lines = TIOCM_DTR | TIOCM_RTS;
  ::ioctl(fd, TIOCMBIC, &lines);

  SerialOpenResult result;
  result.port = std::make_unique<TermiosSerialPort>(std::move(owned));
  result.error = SerialOpenError::kNone;
  return result;
}

}  // namespace platform
