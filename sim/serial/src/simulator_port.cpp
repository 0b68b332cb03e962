/*
 * Acts as an in-memory port: write() runs the simulator at once and queues its answer without the
 * pauses, and read() takes what is queued, 0 bytes if nothing is.
 */
#include "sim/serial/simulator_port.h"

#include <algorithm>
#include <cstring>

namespace sim::serial {

size_t SimulatorPort::read(void* buffer, size_t size) {
  const size_t n = std::min(size, incoming_.size());
  std::memcpy(buffer, incoming_.data(), n);
  incoming_.erase(0, n);
  return n;
}

size_t SimulatorPort::write(const void* data, size_t size) {
  for (const Chunk& chunk :
       simulator_.receive(std::string_view(static_cast<const char*>(data), size))) {
    incoming_ += chunk.bytes;
  }
  return size;
}

}  // namespace sim::serial
