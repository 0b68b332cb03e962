/*
 * Opens a master, finds its slave by name and sets it raw; the caller's two descriptors change
 * only when every step has succeeded.
 */
#include "pseudo_terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>

#include <climits>

namespace platform::detail {

bool open_pseudo_terminal(UniqueFd* master, UniqueFd* slave) {
  UniqueFd opened(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  char name[PATH_MAX];
  // The slave stays locked until unlockpt, so these steps come before its open.
  if (!opened || ::grantpt(opened.get()) != 0 || ::unlockpt(opened.get()) != 0 ||
      ::ptsname_r(opened.get(), name, sizeof name) != 0) {
    return false;
  }
  UniqueFd far_end(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
  termios settings{};
  if (!far_end || ::tcgetattr(far_end.get(), &settings) != 0) return false;
  ::cfmakeraw(&settings);
  if (::tcsetattr(far_end.get(), TCSANOW, &settings) != 0) return false;
  *master = std::move(opened);
  *slave = std::move(far_end);
  return true;
}

}  // namespace platform::detail
