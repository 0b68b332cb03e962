// Settings for the sanitizer builds of the programs that open an SDL window (read by the
// sanitizer runtime only; a normal build never calls them). SDL loads the session-bus library,
// which keeps its allocations to the end of the process: they are the library's, not leaks of
// ours. Their stacks can be told only with the full unwinder.
#define PATCH_WINDOW_SANITIZER_HOOK extern "C" __attribute__((visibility("default"), used))

PATCH_WINDOW_SANITIZER_HOOK const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
PATCH_WINDOW_SANITIZER_HOOK const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
