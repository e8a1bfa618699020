// The command line: no arguments (the viewer), one curve file to open, an
// export without a window, the help text or the version.
#pragma once

#include <string>

enum class CommandMode { view, open, export_surface, help, version };

struct CommandLine {
  CommandMode mode = CommandMode::view;
  std::string open_path;   // open: the curve file
  std::string export_path;  // export: the file to write, .stl or .obj
  int surface = 9;          // 1..9
  std::string curve_path;   // export: the curve file that gives surface 9 its profile; "" none
  int rows = 20;            // profile samples - 1, as the viewer draws
  int segments = 40;        // points per ring, as the viewer draws
  double scale = 1.0;       // multiplies every coordinate (STL: mm per model unit)
  // The print size of an STL (from --export and from E): the extent along
  // the axis in mm unless --scale is given, and the largest distance in mm
  // between the mesh and the exact surface. --rows and --segments, when
  // given, replace the sampling chosen for the tolerance.
  double height = 40.0;
  double tolerance = 0.05;
  bool scale_given = false, height_given = false, tolerance_given = false;
  bool rows_given = false, segments_given = false;
};

// Exit codes of the command line.
constexpr int exit_failure = 1;  // the work could not be done
constexpr int exit_usage = 2;    // the arguments are wrong

// Parses argv[1..argc-1]. False with a one-line reason naming the argument.
bool parse_command_line(int argc, const char* const* argv, CommandLine* out, std::string* error);

// The text of --help.
const char* usage_text();

// The line --version prints: "spindora 1.0.0\n", the number from CMake's
// project().
const char* version_text();
