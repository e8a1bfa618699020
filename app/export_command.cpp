// spindora --export (see app/export_command.h).
#include "app/export_command.h"

#include <cstdio>

// main returns this value as the exit code of the process; exit_failure is 1.
int run_export_command(const CommandLine& command) {
  std::fprintf(stderr, "spindora: --export %s: exporting is not built yet\n", command.export_path.c_str());
  return exit_failure;
}
