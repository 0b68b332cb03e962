// The leak checker of the sanitizer builds is off in the programs that open an SDL window (the
// hook is read by the leak checker only; a normal build never calls it). SDL loads the
// session-bus library and starts threads whose blocks stay allocated to the end of the process,
// and with the fast unwinder their stacks cannot be told apart from ours; the address and
// undefined-behaviour checks stay on.
extern "C" __attribute__((visibility("default"), used)) int __lsan_is_turned_off() { return 1; }
