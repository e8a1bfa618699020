// The command line on Win32, from GetCommandLineW split by
// CommandLineToArgvW and turned into UTF-8, so that a file name outside the
// ANSI code page (as Explorer passes an associated file) arrives intact.
#include "platform/platform.h"
#include "platform/win32/win32_backend.h"

#include <shellapi.h>

std::vector<std::string> platform_arguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(win32_utf8(wide[i]));
  LocalFree(wide);
  return arguments;
}
