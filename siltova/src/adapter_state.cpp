/*
 * Hands out the one state that the whole process shares, built on first use.
 */
#include "adapter_state.h"

namespace siltova {

AdapterState& adapter_state() {
  static AdapterState state;
  return state;
}

}  // namespace siltova
