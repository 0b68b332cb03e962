/*
 * Drives the simulator through a real terminal, first with a PtyServer inside the test process and
 * then with the dispsim program as a child process. A Client opens the server's device path,
 * writes a command and reads the reply byte by byte until enough line ends have come. Settings
 * live in the server, not in the connection, so clients can come and go, and tests reach the
 * simulator behind the line through with_simulator. The dispsim tests see the program from
 * outside: its output, its files and its exit status.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/serial_port.h"
#include "sim/serial/pty_server.h"
#include "testsupport/child_process.h"
#include "testsupport/run_process.h"
#include "testsupport/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using sim::serial::DisplaySimulator;
using sim::serial::PtyServer;

// The build must define PVS_BIN_DIR as the directory that holds the dispsim program.
const std::string kDispsim = std::string(PVS_BIN_DIR) + "/dispsim";

// A client on the line: opens the terminal as the link opens a port.
class Client {
 public:
  // A failed open leaves port_ null, so a test must assert open() before it calls ask, which uses
  // the port unchecked.
  explicit Client(const std::string& device, int baud = 9600) {
    auto opened = platform::open_serial_port(device, baud);
    port_ = std::move(opened.port);
    if (!port_) return;
    platform::SerialTimeouts timeouts;
    timeouts.read_constant = 400ms;  // bounds a read that finds the line silent
    timeouts.write_constant = 100ms;
    port_->set_timeouts(timeouts);
  }
  bool open() const { return port_ != nullptr; }

  // Sends `command` with CR LF and collects the reply until `lines` LFs have come (or the
  // line goes silent).
  std::string ask(const std::string& command, int lines = 1) {
    const std::string bytes = command + "\r\n";
    port_->write(bytes.data(), bytes.size());
    std::string reply;
    int seen = 0;
    char byte = 0;
    // Reading single bytes leaves whatever follows the last awaited LF on the line for the next
    // call. A read that times out ends the loop, and the part received so far is returned, so a
    // short reply shows up as a mismatch and not as a hang.
    while (seen < lines && port_->read(&byte, 1) == 1) {
      reply += byte;
      if (byte == '\n') ++seen;
    }
    return reply;
  }

 private:
  std::unique_ptr<platform::SerialPort> port_;
};

TEST(PtyServer, AnswersAClientOnTheTerminalAndKeepsTheState) {
  PtyServer server(DisplaySimulator(sim::serial::make_chain(2, {1, 2})));
  {
    // The inner scope closes this client's port before the second one opens the same terminal.
    Client client(server.device_path());
    ASSERT_TRUE(client.open());
    EXPECT_EQ(client.ask("IDLK   2"), "OK\r\n");
    EXPECT_EQ(client.ask("VLMP  42"), "OK\r\n");
  }
  // A second client later finds the display as the first left it.
  Client client(server.device_path());
  ASSERT_TRUE(client.open());
  // IDLK selected display 2 through the first client; the selection outlasts that connection, so
  // the ID still follows the value.
  EXPECT_EQ(client.ask("VLMP????"), "42 002\r\n");
  // The two sets of the first client and the query of the second.
  EXPECT_EQ(server.with_simulator([](DisplaySimulator& s) { return s.commands().size(); }), 3u);
}

TEST(PtyServer, SendsASplitReplyInTwoPartsWithThePauseBetween) {
  PtyServer server(DisplaySimulator(sim::serial::make_chain(1)));
  // The fault is in place before a client can send anything, so it acts on the first command,
  // INF1.
  server.with_simulator([](DisplaySimulator& s) {
    std::string error;
    s.add_fault(*sim::serial::parse_fault("* 1 split 2 100", &error));
  });
  Client client(server.device_path());
  ASSERT_TRUE(client.open());
  EXPECT_EQ(client.ask("INF1????"), "PV-5501\r\n");  // the pause is shorter than the read's
}

TEST(PtyServer, PacesRepliesAtTheBaudRateOfTheLine) {
  sim::serial::ServerOptions options;
  options.pace = true;
  PtyServer server(DisplaySimulator(sim::serial::make_chain(1)), options);
  Client client(server.device_path(), 2400);
  ASSERT_TRUE(client.open());
  // 62 bytes of the diagnostic report at 2400 baud (10 bits a byte) take at least 258 ms.
  const auto start = std::chrono::steady_clock::now();
  // Five line ends: four lines of report and the closing OK. With CR LF they are 15 + 18 + 16 + 9
  // + 4 = 62 bytes.
  const std::string reply = client.ask("DIAG????", 5);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(reply.size(), 62u);
  EXPECT_GE(took, 62 * 10 * 1000us / 2400 - 5ms);
}

TEST(PtyServer, PacedRepliesStartWhenTheCommandHasArrived) {
  sim::serial::ServerOptions options;
  options.pace = true;
  PtyServer server(DisplaySimulator(sim::serial::make_chain(1)), options);
  Client client(server.device_path(), 38400);
  ASSERT_TRUE(client.open());
  // A command of 1000 bytes and its line end take 262 ms at 38400 baud before the display can
  // answer; the pseudo-terminal itself hands them over at once.
  const auto start = std::chrono::steady_clock::now();
  // Read as the code ZZZZ with 996 characters of parameter, the command is unknown and gets a
  // single ERR.
  EXPECT_EQ(client.ask(std::string(1000, 'Z')), "ERR\r\n");
  EXPECT_GE(std::chrono::steady_clock::now() - start, 1002 * 10 * 1000us / 38400);
}

TEST(Dispsim, ServesUntilTerminatedAndWritesItsTraffic) {
  testsupport::TempDir dir;
  // The fault acts on the first POWR alone, so IDST below is answered normally by the displays
  // with IDs 5 and 6.
  testsupport::ChildProcess dispsim(
      kDispsim, {"--displays", "2", "--ids", "5,6", "--fault", "POWR 1 reply LOCKED",
                 "--path-file", dir.file("path"), "--traffic", dir.file("traffic")});
  ASSERT_TRUE(dispsim.started());
  // The program prints the terminal's path as its first line of output; the path file must hold
  // the same line.
  const std::string path = dispsim.read_line(5s);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(testsupport::read_file(dir.file("path")), path + "\n");
  {
    Client client(path);
    ASSERT_TRUE(client.open());
    EXPECT_EQ(client.ask("POWR   0"), "LOCKED\r\n");
    EXPECT_EQ(client.ask("IDST???+", 2), "005\r\n006\r\n");
  }
  // Stopping comes before the traffic file is read, so the file is compared after the program has
  // ended. SIGTERM must lead to an orderly exit with status 0.
  EXPECT_EQ(dispsim.stop(SIGTERM), 0);
  // Commands are logged without their line end, replies with CR and LF escaped, and the answers of
  // both displays stand in one entry.
  EXPECT_EQ(testsupport::read_file(dir.file("traffic")),
            "< POWR   0\n> LOCKED\\r\\n\n< IDST???+\n> 005\\r\\n006\\r\\n\n");
}

TEST(Dispsim, RefusesABadCommandLineOrScript) {
  testsupport::TempDir dir;
  const std::string script = dir.write("faults", "POWR 1 busy\nPOWR x busy\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // Status 2 marks a bad command line, 3 a fault script that cannot be read or parsed.
  const std::vector<Case> cases = {
      {{"--displays", "0"}, 2, "--displays takes a number from 1 to 32"},
      {{"--ids", "1,300"}, 2, "--ids takes numbers 0 to 255"},
      {{"--displays", "1", "--ids", "1,2"}, 2, "--ids names more displays"},
      {{"--fault", "POWR 1 fly"}, 2, "unknown fault 'fly'"},
      {{"--model", "robot"}, 2, "--model takes standard, projector"},
      {{"--random-faults", "1"}, 2, "--random-faults takes SEED,PERMILLE"},
      {{"--bogus", "1"}, 2, "unknown option '--bogus'"},
      {{"--pace", "--traffic"}, 2, "--traffic needs a value"},
      {{"--faults", script}, 3, "line 2: times must be a number"},
      {{"--faults", dir.file("missing")}, 3, "cannot read the fault script"},
  };
  for (const Case& c : cases) {
    const auto result = testsupport::run_process(kDispsim, c.args);
    EXPECT_EQ(result.exit_status, c.status) << c.args[0];
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // Standard output stays empty on failure, so a caller waiting for the terminal's path never
    // takes an error message for it.
    EXPECT_TRUE(result.out.empty());
  }
}

}  // namespace
