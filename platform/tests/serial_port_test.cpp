/*
 * Drives the serial port through a pseudo-terminal, so no hardware is needed: the port under test
 * opens the slave path while the test reads and writes the master descriptor. Tests that move
 * bytes open the port with short time-outs, exchange data and compare counts and contents; others
 * close the master or open the path again and check the state or error reported. The Pty has to
 * stay open during an exchange, because closing its master is what the port sees as a lost line.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/serial_port.h"
#include "testsupport/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using platform::SerialOpenError;

// A pseudo-terminal: the test plays the far end on the master, the port opens the slave.
class Pty {
 public:
  // A failing step leaves slave_path_ empty, which a test can check before opening. The slave can
  // be opened only after grantpt and unlockpt, so its name is taken last, and it is copied at once
  // because ptsname returns a shared buffer.
  Pty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    slave_path_ = ::ptsname(master_);
  }
  ~Pty() { hang_up(); }
  // Closes the far end: the line is gone.
  void hang_up() {
    if (master_ >= 0) ::close(master_);
    // The -1 lets the destructor call hang_up() again after a test already did, without closing a
    // descriptor number that may by then belong to something else.
    master_ = -1;
  }
  // A copy would share the descriptor, and the second destructor would close it again.
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  const std::string& slave_path() const { return slave_path_; }
  int master() const { return master_; }
  void send(const std::string& bytes) const {
    // A failed ASSERT returns from send() only; the calling test goes on with the failure
    // recorded.
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What the port wrote, waiting at most `limit` for it to start.
  std::string receive(size_t count, std::chrono::milliseconds limit = 500ms) const {
    std::string got;
    // Bytes may arrive in pieces, so reads are joined until count is reached, and the limit starts
    // anew for each wait. One read may bring more than count; the surplus is kept, so comparing
    // the result also catches extra bytes.
    while (got.size() < count) {
      pollfd entry{master_, POLLIN, 0};
      if (::poll(&entry, 1, static_cast<int>(limit.count())) <= 0) break;
      char buffer[64];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
    }
    return got;
  }

 private:
  int master_ = -1;
  std::string slave_path_;
};

// Tests that read a silent line sit through the whole read time-out, so it is kept short. Fields
// not set here keep the defaults of SerialTimeouts.
platform::SerialTimeouts short_timeouts() {
  platform::SerialTimeouts t;
  t.read_constant = 50ms;
  t.write_constant = 100ms;
  t.write_multiplier = 1ms;
  return t;
}

// The slave of `pty` opened at 9600 baud with the short time-outs; null when it does not open.
std::unique_ptr<platform::SerialPort> open_slave(const Pty& pty) {
  auto opened = platform::open_serial_port(pty.slave_path(), 9600);
  if (opened.port) opened.port->set_timeouts(short_timeouts());
  // A member of a local object is not moved implicitly on return, and a unique_ptr cannot be
  // copied. The error code is dropped, so callers can only test for null.
  return std::move(opened.port);
}

TEST(SerialPort, OpensRawAtTheBaudAskedAndPassesEveryByteUnchanged) {
  Pty pty;
  ASSERT_FALSE(pty.slave_path().empty());
  auto opened = platform::open_serial_port(pty.slave_path(), 38400);
  ASSERT_EQ(opened.error, SerialOpenError::kNone);
  ASSERT_TRUE(opened.port);
  opened.port->set_timeouts(short_timeouts());

  termios line{};
  // On Linux, tcgetattr on the master reports the slave's settings, so what the port configured
  // can be read from this side.
  ASSERT_EQ(::tcgetattr(pty.master(), &line), 0);
  EXPECT_EQ(::cfgetospeed(&line), static_cast<speed_t>(B38400));
  // CSIZE covers several bits and is compared with one value, whereas the flags below must all be
  // clear.
  EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(line.c_lflag & (ECHO | ICANON | ISIG), 0u);
  EXPECT_EQ(line.c_iflag & (IXON | IXOFF | ICRNL), 0u);

  // CR, LF, XON/XOFF, DEL and bytes above 0x7F travel untouched both ways.
  const std::string bytes("POWR   1\r\n\x11\x13\x7f\x80\xff", 15);
  EXPECT_EQ(opened.port->write(bytes.data(), bytes.size()), bytes.size());
  EXPECT_EQ(pty.receive(bytes.size()), bytes);
  pty.send(bytes);
  std::string back(bytes.size(), '\0');
  EXPECT_EQ(opened.port->read(back.data(), back.size()), bytes.size());
  EXPECT_EQ(back, bytes);
}

TEST(SerialPort, ReadReturnsWhatCameWhenItsDeadlinePasses) {
  Pty pty;
  const auto port = open_slave(pty);
  ASSERT_TRUE(port);
  char buffer[8] = {};
  EXPECT_EQ(port->read(buffer, sizeof buffer), 0u);
  pty.send("OK");
  // Eight bytes are asked for and two arrive: the deadline gives a short count and the bytes
  // already received are kept.
  EXPECT_EQ(port->read(buffer, sizeof buffer), 2u);
  EXPECT_EQ(std::string(buffer, 2), "OK");
}

TEST(SerialPort, AReadOrWriteOnALineThatHasGoneSaysSo) {
  // Each direction gets a fresh pair, so the loss has to be noticed by the write alone or by the
  // read alone.
  for (const bool by_write : {true, false}) {
    Pty pty;
    const auto port = open_slave(pty);
    ASSERT_TRUE(port);
    char buffer[4] = {};
    // A read that times out returns 0 just as one after a hang-up does, so the count cannot tell
    // them apart; line_gone() must.
    EXPECT_EQ(port->read(buffer, sizeof buffer), 0u);
    EXPECT_FALSE(port->line_gone()) << "silence is no lost line";
    pty.hang_up();
    if (by_write) {
      EXPECT_EQ(port->write("POWR", 4), 0u);
    } else {
      EXPECT_EQ(port->read(buffer, sizeof buffer), 0u);
    }
    EXPECT_TRUE(port->line_gone()) << (by_write ? "write" : "read");
  }
}

TEST(SerialPort, PurgeInputDropsWhatWasNotReadYet) {
  Pty pty;
  const auto port = open_slave(pty);
  ASSERT_TRUE(port);
  pty.send("stale reply\r\n");
  ::usleep(20000);  // let the bytes reach the slave's queue before the purge
  port->purge_input();
  pty.send("X");
  char byte = 0;
  // Had the purge left anything, this read would give the 's' of "stale".
  ASSERT_EQ(port->read(&byte, 1), 1u);
  EXPECT_EQ(byte, 'X');
}

TEST(SerialPort, PurgeOutputKeepsWhatHasLeftThePort) {
  Pty pty;
  const auto port = open_slave(pty);
  ASSERT_TRUE(port);
  ASSERT_EQ(port->write("KEY\r\n", 5), 5u);
  port->purge_output();  // the far end has not read it yet, but it was sent
  EXPECT_EQ(pty.receive(5), "KEY\r\n");
}

TEST(SerialPort, IsExclusiveUntilClosed) {
  Pty pty;
  auto first = platform::open_serial_port(pty.slave_path(), 9600);
  ASSERT_TRUE(first.port);
  const auto second = platform::open_serial_port(pty.slave_path(), 9600);
  EXPECT_EQ(second.error, SerialOpenError::kBusy);
  EXPECT_FALSE(second.port);
  // Closing must release the hold, otherwise the third open would be refused as busy like the
  // second.
  first.port.reset();
  const auto third = platform::open_serial_port(pty.slave_path(), 9600);
  EXPECT_EQ(third.error, SerialOpenError::kNone);
}

TEST(SerialPort, OpenFailuresAreToldApart) {
  Pty pty;
  testsupport::TempDir dir;
  const std::string plain_file = dir.write("not-a-line", "x");
  struct Case {
    std::string device;
    int baud;
    SerialOpenError expected;
  };
  // Each row has one cause: a missing path, an existing path that is no terminal, and a good
  // terminal with an unsupported rate, so only the baud can be at fault there.
  const Case cases[] = {
      {dir.file("no-such-port"), 9600, SerialOpenError::kNotFound},
      {plain_file, 9600, SerialOpenError::kSettings},
      {pty.slave_path(), 12345, SerialOpenError::kSettings},
  };
  for (const Case& c : cases) {
    const auto result = platform::open_serial_port(c.device, c.baud);
    EXPECT_EQ(result.error, c.expected) << c.device << " at " << c.baud;
    EXPECT_FALSE(result.port);
    EXPECT_NE(result.system_error, 0);
  }
}

TEST(SerialPort, APresentDeviceIsATerminalThatOpensOrIsHeld) {
  Pty pty;
  testsupport::TempDir dir;
  EXPECT_TRUE(platform::serial_device_present(pty.slave_path()));
  {
    // The port stays open to the end of this block, so presence is checked while a second open
    // would fail.
    const auto held = platform::open_serial_port(pty.slave_path(), 9600);
    ASSERT_TRUE(held.port);
    EXPECT_TRUE(platform::serial_device_present(pty.slave_path()));  // busy, but there
  }
  EXPECT_FALSE(platform::serial_device_present(dir.file("no-such-port")));
  EXPECT_FALSE(platform::serial_device_present(dir.write("not-a-line", "x")));
}

}  // namespace
