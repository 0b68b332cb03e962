#pragma once
// A new pseudo-terminal (internal): the master for the caller, the slave for a child's
// standard streams.
#include "platform/unique_fd.h"

namespace platform::detail {

// Opens a pseudo-terminal whose slave is set raw (no echo, no line editing, no output
// processing); both descriptors close on exec. False with errno set when it cannot.
bool open_pseudo_terminal(UniqueFd* master, UniqueFd* slave);

}  // namespace platform::detail
