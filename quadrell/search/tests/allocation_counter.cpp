#include "allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {
long g_allocations = 0;
}

// The replaced operators pair malloc with free; GCC cannot tell and warns about the pairing.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace quadrell::search::testing {

long AllocationCount() { return g_allocations; }

}  // namespace quadrell::search::testing
