#pragma once
// The folder path as the program's command line gives it. The Windows program reads the whole
// command-line text after the program name, verbatim. A Linux program gets that text already
// split into arguments, so the text is put back together: the arguments joined by one space
// (nothing when there is none). A single argument is taken as it is, quotes and blanks
// included; a path that a caller did not quote, split at its spaces by a shell, reads as the
// one path it was typed as.
#include <string>

namespace hallowick {

std::string command_line_text(int argc, const char* const* argv);

}  // namespace hallowick
