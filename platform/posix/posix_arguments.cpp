// The command line on POSIX systems (Linux, the web page): file names are
// bytes, passed on as they are.
#include "platform/platform.h"

std::vector<std::string> platform_arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

// A program started from a terminal writes to it already.
void platform_attach_console() {}
