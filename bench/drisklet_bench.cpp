// One 3D-LUT image set (29479 bytes: a size request, 29 data frames, the final frame) against
// the simulated display over a pseudo-terminal, with the line's time taken at 38400 baud: the
// display answers no earlier than a frame's bytes would have arrived and sends its reply at that
// pace, and the port holds each write until its bytes would have left, as the platform's port
// does on a real line (a pseudo-terminal takes them at once). The real clock, the protocol's own
// pauses and time-outs.
//
// The protocol's floor is every byte of every frame and reply at 38400 baud (10 bits a byte)
// plus the two 100 ms pauses per frame; the counters give the floor and the ratio to it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "binary/transfer.h"
#include "sim/serial/pty_server.h"
#include "testsupport/temp_dir.h"

namespace {

using Seconds = std::chrono::duration<double>;

constexpr double kByteSeconds = 10.0 / drisklet::kBinaryBaudRate;

// Holds each write for the time its bytes take on the line.
class LinePacedPort : public platform::SerialPort {
 public:
  explicit LinePacedPort(std::unique_ptr<platform::SerialPort> port) : port_(std::move(port)) {}
  void set_timeouts(const platform::SerialTimeouts& t) override { port_->set_timeouts(t); }
  size_t read(void* buffer, size_t size) override { return port_->read(buffer, size); }
  size_t write(const void* data, size_t size) override {
    const auto done =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::nanoseconds>(
                                               Seconds(kByteSeconds * static_cast<double>(size)));
    const size_t written = port_->write(data, size);
    std::this_thread::sleep_until(done);
    return written;
  }
  void purge_input() override { port_->purge_input(); }
  void purge_output() override { port_->purge_output(); }

 private:
  std::unique_ptr<platform::SerialPort> port_;
};

// Bytes on the line for a set of `size` bytes: the size request (7) and its reply (8), each data
// frame (chunk + 7) and its reply (6), the final frame (7) and its reply (6).
size_t set_line_bytes(size_t size) {
  size_t bytes = 7 + 8 + 7 + 6;
  for (size_t sent = 0; sent < size; sent += drisklet::kMaxChunk) {
    bytes += std::min(size - sent, drisklet::kMaxChunk) + 7 + 6;
  }
  return bytes;
}

void BM_Set3DImage(benchmark::State& state) {
  sim::serial::ServerOptions options;
  options.pace = true;
  sim::serial::PtyServer server(sim::serial::DisplaySimulator(sim::serial::make_chain(1)), options);
  const testsupport::TempDir dir;
  drisklet::BinaryLog log(dir.path());
  drisklet::BinaryDevices devices = drisklet::BinaryDevices::system();
  const std::string device = server.device_path();
  devices.resolve_port = [device](std::string_view) { return device; };
  devices.open_port = [](const std::string& path, int baud) {
    platform::SerialOpenResult opened = platform::open_serial_port(path, baud);
    if (opened.port) opened.port = std::make_unique<LinePacedPort>(std::move(opened.port));
    return opened;
  };

  drisklet::TransferBuffer buffer = drisklet::make_transfer_buffer();
  // An image of codes 0..255 (high bytes 0) and its check byte.
  for (size_t k = 0; k < 29478; k += 2) buffer[k] = static_cast<uint8_t>(k / 2 % 256);
  buffer[29478] = drisklet::FrameChecksum(buffer.data(), 29478);
  const double floor = static_cast<double>(set_line_bytes(29479)) * kByteSeconds + 31 * 0.2;
  Seconds took{0};

  for (auto _ : state) {
    state.PauseTiming();
    server.with_simulator([](sim::serial::DisplaySimulator& s) { s.receive("FIRM0000\r\n"); });
    drisklet::BinaryPort port(log, devices);
    if (port.OpenBinaryPort(1) != 1) {
      state.SkipWithError("cannot open the simulator's port");
      return;
    }
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    size_t length = 0;
    if (drisklet::SetData(port, buffer, length, drisklet::kSetLut3D, 0, 1) != 1 ||
        length != 29479) {
      state.SkipWithError("the set failed");
      return;
    }
    took += std::chrono::steady_clock::now() - start;
    state.PauseTiming();
    drisklet::LeaveBinary(port);
    state.ResumeTiming();
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["floor_s"] = floor;
  state.counters["ratio"] = took.count() / iterations / floor;
}
BENCHMARK(BM_Set3DImage)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
