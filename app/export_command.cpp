// spindora --export (see app/export_command.h): the surface of the command
// line, from a curve file for surface 9 if one is given, written as STL or
// OBJ. No window is opened and no display is needed; the OBJ's texture is
// the viewer's, read from data/earth.bmp.
#include "app/export_command.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "modeler/curve_file.h"
#include "platform/file_path.h"
#include "render/bmp_reader.h"
#include "render/rgb_image.h"
#include "render/textures.h"
#include "state/profile.h"
#include "surface/profile.h"
#include "surface/surface_files.h"

namespace {

std::string lower_extension(const std::string& path) {
  const std::string name = split_path(path).name;
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return std::string();
  std::string extension = name.substr(dot);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// The path with its extension replaced.
std::string beside(const std::string& path, const char* extension) {
  const std::string name = split_path(path).name;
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

const char default_texture[] = "data/earth.bmp";

}  // namespace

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
    if (!write_stl(shape, command.rows, command.segments, command.scale, path, &error)) {
      return fail(error, exit_failure);
    }
    return 0;
  }
  // From the data folder the viewer reads, so that an export works from
  // any folder as the viewer does (the message names the working folder's).
  const std::vector<std::string> folders = data_folder_candidates();
  const int found = first_data_folder(folders);
  const std::string texture_path = (found >= 0 ? folders[static_cast<size_t>(found)] : "") + default_texture;
  RgbImage* texture = nullptr;
  const BmpError read = load_bmp_file(texture_path.c_str(), &texture);
  if (read != BmpError::none || !texture) {
    return fail(texture_path + ": the texture cannot be read", exit_failure);
  }
  const bool ok = write_obj(shape, command.rows, command.segments, command.scale, *texture, path,
                            beside(path, ".mtl"), beside(path, ".png"), &error);
  free_rgb_image(texture);
  return ok ? 0 : fail(error, exit_failure);
}
