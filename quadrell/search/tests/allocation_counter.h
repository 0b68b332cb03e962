#pragma once
// Number of C++ allocations the test program has made so far (the global operator new is
// replaced by a counting one).
namespace quadrell::search::testing {

long AllocationCount();

}  // namespace quadrell::search::testing
