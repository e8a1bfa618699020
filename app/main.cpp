// Spindora: an interactive viewer and modeler of surfaces of revolution.
// The command line chooses between the viewer, the help text, the version
// and an export without a window (app/command_line.h).
//
// Before anything else, the heap is set to keep what it is given back
// (app/heap_settings.h).
//
// SPINDORA_HOLD_PHASE=radians holds the animation at that phase: every frame
// then draws the same picture, which a benchmark can compare with a replay of
// one recorded frame. Unset (or not a number), the animation runs as always.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/export_command.h"
#include "app/heap_settings.h"
#include "app/main_loop.h"
#include "platform/platform.h"
#include "platform/user_files.h"
#include "state/animation.h"
#include "viewer/viewer_exports.h"

int main(int argc, char** argv) {
  // Standard input, output and error are open before anything else is, so
  // that no file or connection gets their numbers.
  platform_start_process();
  // In UTF-8 on every system (Windows' argv is in its ANSI code page).
  const std::vector<std::string> arguments = platform_arguments(argc, argv);
  std::vector<const char*> argument_texts;
  for (const std::string& argument : arguments) argument_texts.push_back(argument.c_str());
  CommandLine command;
  std::string error;
  const bool parsed =
      parse_command_line(static_cast<int>(argument_texts.size()), argument_texts.data(), &command, &error);
  if (!parsed || command.mode == CommandMode::help || command.mode == CommandMode::version ||
      command.mode == CommandMode::export_surface) {
    platform_attach_console();
  }
  if (!parsed) {
    std::fprintf(stderr, "spindora: %s\n", error.c_str());
    return exit_usage;
  }
  if (command.mode == CommandMode::help) {
    // A help text that did not arrive (a full disk, a closed pipe) fails.
    const bool written = std::fputs(usage_text(), stdout) >= 0 && std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (!written) std::fprintf(stderr, "spindora: cannot write the help text: %s\n", std::strerror(errno));
    return written ? 0 : exit_failure;
  }
  if (command.mode == CommandMode::version) {
    std::fputs(version_text(), stdout);
    return 0;
  }
  if (command.mode == CommandMode::export_surface) return run_export_command(command);

  use_program_heap_settings();
  if (const char* held = std::getenv("SPINDORA_HOLD_PHASE")) {
    char* end = nullptr;
    const float phase = std::strtof(held, &end);
    if (end != held && *end == 0 && std::isfinite(phase)) {
      animation_phase = phase;
      animation_phase_held = true;
    }
  }
  viewer_print_settings = print_settings_of(command);
  // Temporary files of earlier runs that were killed while writing.
  std::string output_folder;
  if (platform_find_output_folder(&output_folder)) remove_stale_temporaries(output_folder);
  return spindora_main(command.mode == CommandMode::open ? command.open_path.c_str() : nullptr);
}
