// The command line on Win32, from GetCommandLineW split by
// CommandLineToArgvW and turned into UTF-8, so that a file name outside the
// ANSI code page (as Explorer passes an associated file) arrives intact.
// The mark of a running program, and the console of the command line.
#include "platform/platform.h"
#include "platform/win32/win32_backend.h"

#include <shellapi.h>

#include <cstdio>

std::vector<std::string> platform_arguments(int argc, char** argv) {
  // The installer and the uninstaller look for this mutex (OpenMutex) and
  // do not replace or remove the files while it exists. It is never
  // closed: Windows releases it when the process ends, however it ends.
  CreateMutexW(nullptr, FALSE, L"SpindoraRunning");
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(win32_utf8(wide[i]));
  LocalFree(wide);
  return arguments;
}

namespace {

// A standard handle that leads somewhere: a console, a file or a pipe (a
// redirection in cmd, a pipe of the caller) is kept as it is.
bool connected(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void platform_attach_console() {
  const bool out = connected(STD_OUTPUT_HANDLE), err = connected(STD_ERROR_HANDLE);
  if (out && err) return;
  // Started from Explorer or a shortcut there is no parent console: the
  // output then goes nowhere, as before.
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!out && std::freopen("CONOUT$", "w", stdout)) std::setvbuf(stdout, nullptr, _IONBF, 0);
  if (!err && std::freopen("CONOUT$", "w", stderr)) std::setvbuf(stderr, nullptr, _IONBF, 0);
}
