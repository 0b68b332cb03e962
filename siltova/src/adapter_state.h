#pragma once
// The adapter's process-wide state, all of it, in one place: its exports speak of one device,
// one last result and one last measurement per process.
#include <cstdint>

#include "i1pro3/i1pro3.h"

namespace siltova {

inline constexpr uint32_t kTextBufferBytes = 6500;

struct AdapterState {
  // First device of the last listing that found at least one; closing does not clear it.
  I1PRO3_DeviceHandle current_device = 0;
  // Result of the last SDK call the exports record.
  I1PRO3_Result last_result = I1PRO3_OK;
  // The SDK's list and count from the last counting listing.
  I1PRO3_DeviceHandle* device_list = nullptr;
  uint32_t device_count = 0;
  // Receives text options; zero-filled before every text query.
  char text[kTextBufferBytes] = {};
  // Passed by address with every text query: the buffer's capacity going in, what the SDK
  // wrote (or needed) coming out.
  uint32_t text_size = kTextBufferBytes;
  // The last measurement, CIE xyY.
  float x = 0.0f;
  float y = 0.0f;
  float Y = 0.0f;
};

AdapterState& adapter_state();

}  // namespace siltova
