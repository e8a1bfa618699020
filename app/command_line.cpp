// Parsing of the command line (see app/command_line.h). Numbers must be
// whole and in range; an option may be given once at most; the export
// options need --export.
#include "app/command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The largest resolution an export takes: 8192 x 8192 is 134 M facets, an
// STL of 6.7 GB, and still counts in 32 bits.
constexpr int max_resolution = 8192;

// Reads a whole decimal number from low to high. strtol does the conversion and reports through
// end where it stopped, so the text counts only if that is its terminator. out is written on
// success alone; after a failure it still holds its default.
bool parse_int(const char* text, int low, int high, int* out) {
  // For an empty text strtol returns 0 with end already on the terminator, which the test for
  // leftover characters would accept.
  if (!*text) return false;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  // The range is tested while the value is still a long, so the cast to int cannot change it.
  // "12x" stops at the x, and a number too big for a long sets errno.
  if (errno != 0 || *end != '\0' || value < low || value > high) return false;
  *out = static_cast<int>(value);
  return true;
}

// A number above 0 and at most high.
bool parse_number(const char* text, double high, double* out) {
  if (!*text) return false;
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text, &end);
  // strtod also accepts "inf" and "nan". Writing the lower bound as !(value > 0.0) refuses a NaN
  // too, since every comparison with it is false.
  if (errno != 0 || *end != '\0' || !std::isfinite(value) || !(value > 0.0) || value > high) return false;
  *out = value;
  return true;
}

}  // namespace

// Walks the arguments once, filling out as it goes, then checks the combinations that depend on
// several options. error is set only when false is returned, and out may then be half filled, so
// use it only after true.
bool parse_command_line(int argc, const char* const* argv, CommandLine* out, std::string* error) {
  *out = CommandLine{};
  bool exporting = false;
  std::string export_only_option;  // the first export option seen, for the message
  // CommandLine has no given flag for these two, so their duplicates are tracked here; the sizing
  // options use the flags in out.
  bool seen_surface = false, seen_curve = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // Returns at once, so later arguments and the combination checks no longer matter, but a
    // mistake before it is still reported: "--rows 1 --help" fails on the 1.
    if (argument == "--help" || argument == "-h") {
      out->mode = CommandMode::help;
      return true;
    }
    if (argument == "--version") {
      out->mode = CommandMode::version;
      return true;
    }
    const bool takes_value = argument == "--export" || argument == "--surface" || argument == "--curve" ||
                             argument == "--rows" || argument == "--segments" || argument == "--scale" ||
                             argument == "--height" || argument == "--tolerance";
    if (takes_value) {
      if (i + 1 >= argc) {
        *error = argument + ": a value is missing";
        return false;
      }
      // The next argument is the value whatever it looks like, so "--scale -1" is refused by
      // parse_number and not as an unknown option.
      const char* value = argv[++i];
      // Stays null for --export, which uses exporting instead. Every arm of the chain below must
      // set it, because it is dereferenced after the chain.
      bool* seen = nullptr;
      bool good = true;
      const char* wanted = "";
      if (argument == "--export") {
        if (exporting) {
          *error = "--export: given twice";
          return false;
        }
        exporting = true;
        out->export_path = value;
        good = *value != '\0';
        wanted = "a file name";
      } else {
        // The print size and resolution also apply to E in the viewer.
        const bool sizing = argument == "--rows" || argument == "--segments" || argument == "--scale" ||
                            argument == "--height" || argument == "--tolerance";
        // Only --surface and --curve get here as export options. The first one is kept, so that
        // the message names it if --export never turns up.
        if (export_only_option.empty() && !sizing) export_only_option = argument;
        if (argument == "--surface") {
          seen = &seen_surface;
          good = parse_int(value, 1, 9, &out->surface);
          wanted = "a whole number from 1 to 9";
        } else if (argument == "--curve") {
          seen = &seen_curve;
          out->curve_path = value;
          good = *value != '\0';
          wanted = "a file name";
        } else if (argument == "--rows") {
          // The flag outlives the parsing: print_settings_of passes 0 for the rows unless it is
          // set, so an explicit "--rows 20" differs from the default of 20.
          seen = &out->rows_given;
          good = parse_int(value, 2, max_resolution, &out->rows);
          wanted = "a whole number from 2 to 8192";
        } else if (argument == "--segments") {
          seen = &out->segments_given;
          good = parse_int(value, 3, max_resolution, &out->segments);
          wanted = "a whole number from 3 to 8192";
        } else if (argument == "--scale") {
          seen = &out->scale_given;
          good = parse_number(value, 1e6, &out->scale);
          wanted = "a number above 0 and at most 1000000";
        } else if (argument == "--height") {
          seen = &out->height_given;
          good = parse_number(value, 1e6, &out->height);
          // This limit, like those in the other wanted texts, is typed by hand and must change
          // together with the bound passed to the parser.
          wanted = "a length in mm above 0 and at most 1000000";
        } else {
          // The last arm takes whatever is left, which is --tolerance. A new name added to
          // takes_value needs an arm of its own, or its value would land here.
          seen = &out->tolerance_given;
          good = parse_number(value, 1e3, &out->tolerance);
          wanted = "a length in mm above 0 and at most 1000";
        }
        // Tested before good, so "--rows 5 --rows x" is reported as given twice and not as a bad
        // number.
        if (*seen) {
          *error = argument + ": given twice";
          return false;
        }
        *seen = true;
      }
      if (!good) {
        *error = argument + " " + value + ": not " + wanted;
        return false;
      }
      continue;
    }
    // A lone "-" is not an option and goes on as a file name.
    if (argument.size() > 1 && argument[0] == '-') {
      *error = argument + ": unknown option (spindora --help lists them)";
      return false;
    }
    if (!out->open_path.empty()) {
      *error = argument + ": only one curve file can be opened";
      return false;
    }
    out->open_path = argument;
  }
  // Checked after the loop, so the order of the two does not matter, and with or without --export,
  // since both also size the viewer's exports.
  if (out->scale_given && out->height_given) {
    *error = "--scale and --height: give one of them (--scale is mm per model unit, --height the size)";
    return false;
  }
  if (exporting) {
    if (!out->open_path.empty()) {
      *error = out->open_path + ": a curve file for an export goes after --curve";
      return false;
    }
    // surface starts at 9, so --curve alone passes, while "--surface 3 --curve FILE" is refused in
    // either order.
    if (!out->curve_path.empty() && out->surface != 9) {
      *error = "--curve: only surface 9 takes a curve (--surface " + std::to_string(out->surface) + " given)";
      return false;
    }
    out->mode = CommandMode::export_surface;
    return true;
  }
  // Reached only without --export: "--surface 3" alone ends here, while "--height 60" alone goes
  // on to the viewer.
  if (!export_only_option.empty()) {
    *error = export_only_option + ": needs --export PATH";
    return false;
  }
  out->mode = out->open_path.empty() ? CommandMode::view : CommandMode::open;
  return true;
}

// One string literal joined at compile time, with the output folder's line picked by platform. The
// defaults and ranges in it repeat CommandLine's initial values and the parser's bounds, so a
// change there needs one here.
const char* usage_text() {
  return "Usage:\n"
         "  spindora                 start the viewer\n"
         "  spindora FILE            start the viewer with surface 9 made from the curve file FILE\n"
         "  spindora --export PATH [--surface N] [--curve FILE] [--height MM | --scale F]\n"
         "                  [--tolerance MM] [--rows R] [--segments S]\n"
         "                           write a surface as a solid and exit, without a window\n"
         "  spindora --help          show this text\n"
         "  spindora --version       show the version\n"
         "\n"
         "Export:\n"
         "  PATH           ends in .stl (binary STL) or .obj (Wavefront OBJ, with a .mtl and the\n"
         "                 texture as a .png of the same name beside it)\n"
         "  --surface N    1 cylinder, 2 cone, 3 sphere, 4 one-part rotated hyperboloid, 5 anuloid,\n"
         "                 6 rotated elipsoid, 7 rotated paraboloid, 8 rotated function sinus,\n"
         "                 9 rotated Bezier curve (default 9)\n"
         "  --curve FILE   surface 9 takes the profile of this curve file\n"
         "  --height MM    STL: the solid's extent along its axis in mm (default 40); it stands\n"
         "                 upright on z = 0, its axis along z through x = y = 0\n"
         "  --scale F      STL: mm per model unit, in place of --height; OBJ: multiplies every\n"
         "                 coordinate (default 1; an OBJ keeps the viewer's frame and units)\n"
         "  --tolerance MM STL: the largest distance between the mesh and the exact surface\n"
         "                 (default 0.05); the profile is sampled where it bends\n"
         "  --rows R       profile samples less one, 2 to 8192, uniform (STL default: chosen for\n"
         "                 the tolerance; OBJ default 20, as the viewer draws)\n"
         "  --segments S   points around each ring, 3 to 8192 (STL default: chosen for the\n"
         "                 tolerance; OBJ default 40, as the viewer draws)\n"
         "  The size and resolution options given when the viewer starts apply to its E.\n"
         "\n"
         "Files the viewer makes (E: the surface as STL and OBJ, F12: the picture as PNG) go to\n"
#if defined(_WIN32)
         "SPINDORA_OUTPUT_DIR if set, else Documents\\Spindora.\n"
#else
         "SPINDORA_OUTPUT_DIR if set, else $XDG_DOCUMENTS_DIR/Spindora, else ~/Spindora.\n"
#endif
         "\n"
         "Exit codes: 0 done, 1 the work failed, 2 wrong arguments.\n"
         // The keys in the window, as its help pages (H) name them.
         "\n"
         "Keys in the viewer:\n"
         "  Esc quit, F1 full screen or window, H help (while held)\n"
         "  mouse look around; Up or left button forward, Down or right button backward;\n"
         "  Left, Right turn; Page Up, Page Down look up, down; Shift slow\n"
         "  R reset the camera\n"
         "  1 to 9 one surface, 0 the gallery of all nine, keypad + and - next, previous\n"
         "  L lighting, T texturing, P polygon mode (lines), V smooth normals, A animation\n"
         "  M the curve modeler\n"
         "  E export the surface shown (in the gallery all nine) as STL and OBJ\n"
         "  F12 save the picture as PNG (in the modeler too)\n"
         "  O open the newest curve file of the output folder as surface 9\n"
         "Keys in the modeler:\n"
         "  left button insert a point (Hermite: a point, then the end of its tangent)\n"
         "  right button or K finish the curve: it becomes surface 9 and is kept as a file\n"
         "  1, 2 the next curve is Bezier, Hermite; M start a new curve; H help (while held)\n"
         "  S save the curve as a file; Backspace take back the last click\n"
         "  middle button drag a point or tangent end\n"
         "  P preview: surface 9 as finishing would make it, in the top right corner\n";
}

// The macro must expand to a string literal, as the three pieces are joined by the compiler. The
// newline belongs to the text because main prints it with fputs, which adds none.
const char* version_text() { return "spindora " SPINDORA_VERSION_STRING "\n"; }
