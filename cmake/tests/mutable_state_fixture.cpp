// State of every kind the mutable-state check must name, beside some it must let pass: the
// fixture of check_mutable_state_test.cmake. Each variable is written by a function, so that
// the compiler keeps it.
namespace fixture {

int plain_counter;                   // .bss
int started_at_five = 5;             // .data
thread_local int depth;              // .tbss
thread_local int tls_started_at = 3; // .tdata
static double last_white[3];         // .bss, local to this file
int allowed_state;                   // named in ALLOW
extern const int kTable[] = {1, 2, 3};  // read-only: never state

int touch(int v) {
  static int calls = 0;  // .bss, local to the function
  plain_counter += v;
  started_at_five += v;
  depth += v;
  tls_started_at += v;
  last_white[v % 3] = v;
  allowed_state = v;
  return ++calls + kTable[v % 3] + static_cast<int>(last_white[(v + 1) % 3]);
}

}  // namespace fixture
