// spindora --export (see app/export_command.h): the surface of the command
// line, from a curve file for surface 9 if one is given, written as STL or
// OBJ. No window is opened and no display is needed; the OBJ's texture is
// the viewer's earth.bmp, found where the viewer finds its data.
#include "app/export_command.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "modeler/curve_file.h"
#include "render/bmp_reader.h"
#include "render/rgb_image.h"
#include "render/textures.h"
#include "state/profile.h"
#include "surface/surface_files.h"
#include "viewer/viewer_frame.h"

namespace {

std::string lower_extension(const std::string& path) {
  const std::string name = file_name_of(path);
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return std::string();
  std::string extension = name.substr(dot);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// The path with its extension replaced.
std::string beside(const std::string& path, const char* extension) {
  const std::string name = file_name_of(path);
  return path.substr(0, path.size() - name.size()) + name.substr(0, name.rfind('.')) + extension;
}

int fail(const std::string& message, int code) {
  std::fprintf(stderr, "spindora: %s\n", message.c_str());
  return code;
}

// Surface 9 takes the curve file's profile, replacing the default.
bool load_curve(const std::string& path, std::string* error) {
  CurveFile curve;
  if (!read_curve_file(path.c_str(), &curve, error)) return false;
  int32_t count = 0;
  Vec3f* points = curve_file_to_profile(curve, count);
  if (!points || count < 2) {
    delete[] points;
    *error = "--curve " + path + ": the curve has fewer than two points";
    return false;
  }
  delete[] profile_points;
  profile_points = points;
  profile_point_count = count;
  return true;
}

}  // namespace

PrintSettings print_settings_of(const CommandLine& command) {
  PrintSettings settings;
  settings.height = command.height;
  settings.scale = command.scale_given ? command.scale : 0.0;
  settings.tolerance = command.tolerance;
  settings.rows = command.rows_given ? command.rows : 0;
  settings.segments = command.segments_given ? command.segments : 0;
  return settings;
}

int run_export_command(const CommandLine& command) {
  const std::string& path = command.export_path;
  const std::string extension = lower_extension(path);
  if (extension != ".stl" && extension != ".obj") {
    return fail("--export " + path + ": the file name must end in .stl or .obj", exit_usage);
  }
  std::string error;
  install_default_profile();
  if (!command.curve_path.empty() && !load_curve(command.curve_path, &error)) return fail(error, exit_failure);

  const SurfaceShape shape{command.surface, false, 0.0f, surface_names[command.surface]};
  if (extension == ".stl") {
    PrintedSolid made;
    if (!write_print_stl(shape, print_settings_of(command), path, &made, &error)) {
      return fail((command.curve_path.empty() ? std::string() : command.curve_path + ": ") + error, exit_failure);
    }
    return 0;
  }
  if (command.height_given || command.tolerance_given) {
    return fail(std::string(command.height_given ? "--height" : "--tolerance") +
                    ": only an STL has a print size (an OBJ keeps the viewer's frame and model units)",
                exit_usage);
  }
  RgbImage* texture = nullptr;
  std::string looked_in;
  const std::string texture_path = data_file_path(1, &looked_in);
  const BmpError read = load_bmp_file(texture_path.c_str(), &texture);
  if (read != BmpError::none || !texture) {
    return fail(texture_path + ": the texture cannot be read" +
                    (looked_in.empty() ? std::string() : " (no data in " + looked_in + ")"),
                exit_failure);
  }
  const bool ok = write_obj(shape, command.rows, command.segments, command.scale, *texture, path,
                            beside(path, ".mtl"), beside(path, ".png"), &error);
  free_rgb_image(texture);
  return ok ? 0 : fail(error, exit_failure);
}
