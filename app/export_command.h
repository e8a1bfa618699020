// spindora --export: one surface written as a file, without a window.
#pragma once

#include "app/command_line.h"
#include "surface/print_plan.h"

// Writes the file the command line names and returns the exit code: 0, or
// exit_usage for an unknown extension, or exit_failure (an unreadable curve,
// a folder that cannot be written) with one line on stderr. No file is left
// behind on a failure.
int run_export_command(const CommandLine& command);

// The STL's size and sampling the command line asks for (also E's in the
// viewer started with them).
PrintSettings print_settings_of(const CommandLine& command);
