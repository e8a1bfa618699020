// spindora --export (see app/export_command.h): the surface of the command
// line, from a curve file for surface 9 if one is given, written as STL or
// OBJ. No window is opened and no display is needed; the OBJ's texture is
// the viewer's earth.bmp, found where the viewer finds its data.
//
// The file named is replaced if it exists. The OBJ's material and texture
// beside it replace files of their names only when those are what an
// earlier export of the same name wrote, told by their content: a material
// file of the program's that names this texture, and a texture with the
// very bytes about to be written. Any other file of those names is the
// user's: it is left as it is and the export stops before writing. The
// files are written under temporary names and named only when all are
// complete, so that a failure, or SIGINT, SIGTERM or SIGHUP, leaves the
// folder as it was.
#include "app/export_command.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "modeler/curve_file.h"
#include "platform/file_path.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/user_files.h"
#include "render/bmp_reader.h"
#include "render/png_writer.h"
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

// What stands at a sibling's name.
enum class Sibling { absent, ours, foreign };

// A material file is ours when it begins as the program's do and names
// this texture; a texture is ours when its bytes are those of the texture
// being written (replacing it then loses nothing). Anything else at the
// name (another file, a folder, a link, a FIFO) is foreign.
Sibling sibling_state(const std::string& path, const std::string& texture_name,
                      const std::vector<unsigned char>* texture_bytes) {
  if (!platform_name_in_use(path)) return Sibling::absent;
  std::string contents, reason;
  const size_t limit = texture_bytes ? texture_bytes->size() : 64 * 1024;
  if (!platform_read_file(path.c_str(), limit, &contents, &reason)) return Sibling::foreign;
  if (texture_bytes) {
    const bool same = contents.size() == texture_bytes->size() &&
                      std::equal(contents.begin(), contents.end(), texture_bytes->begin(),
                                 [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; });
    return same ? Sibling::ours : Sibling::foreign;
  }
  const bool ours = contents.compare(0, std::strlen(material_first_line), material_first_line) == 0 &&
                    contents.find("\nmap_Kd " + texture_name + "\n") != std::string::npos;
  return ours ? Sibling::ours : Sibling::foreign;
}

std::string in_the_way(const std::string& export_path, const std::string& sibling) {
  return "--export " + export_path + ": " + sibling + " exists and is not what an export of " +
         split_path(export_path).name + " wrote; it is left as it is (move it, or export under another name)";
}

// Names the OBJ's files, finished under temporary names: the siblings
// first, each made anew where its name is free or replacing our own, then
// the OBJ itself. A sibling found in the way undoes the names given.
bool name_obj_files(const std::string& path, std::vector<UserFile*>* files, const std::string& texture_name,
                    const std::vector<unsigned char>& texture_bytes, std::string* error) {
  std::vector<std::string> made;
  bool ok = true;
  for (size_t i = 1; i < files->size() && ok; ++i) {
    UserFile* file = (*files)[i];
    const std::string target = user_file_target(file);
    const std::vector<unsigned char>* bytes = i == 2 ? &texture_bytes : nullptr;
    Sibling state = sibling_state(target, texture_name, bytes);
    if (state == Sibling::absent) {
      const NameTaken taken = user_file_name(file, target, error);
      if (taken == NameTaken::made) {
        (*files)[i] = nullptr;
        made.push_back(target);
        continue;
      }
      if (taken == NameTaken::failed) {
        (*files)[i] = nullptr;  // gone with its record
        ok = false;
        break;
      }
      // Made by someone else since it was looked at.
      state = sibling_state(target, texture_name, bytes);
    }
    if (state == Sibling::foreign) {
      *error = in_the_way(path, target);
      ok = false;
      break;
    }
    (*files)[i] = nullptr;
    ok = user_file_replace(file, error);
  }
  if (ok) {
    UserFile* obj = (*files)[0];
    (*files)[0] = nullptr;
    ok = user_file_replace(obj, error);
  }
  for (UserFile* file : *files)
    if (file) user_file_abandon(file);
  files->clear();
  if (!ok) {
    for (const std::string& name : made) platform_remove_file(name);
  }
  return ok;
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
  // An export ended by a signal takes its temporary files with it; those
  // an earlier export left (killed outright) go now.
  user_files_remove_on_signals();
  const std::string folder = path.substr(0, path.size() - split_path(path).name.size());
  remove_stale_temporaries(folder.empty() ? "." : folder);
  std::string error;
  install_default_profile();
  if (!command.curve_path.empty() && !load_curve(command.curve_path, &error)) return fail(error, exit_failure);

  const SurfaceShape shape{command.surface, false, 0.0f, surface_names[command.surface]};
  std::vector<UserFile*> files;
  if (extension == ".stl") {
    PrintedSolid made;
    if (!write_print_stl(shape, print_settings_of(command), path, &files, &made, &error) ||
        !user_file_replace(files[0], &error)) {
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
  const std::string mtl_path = beside(path, ".mtl"), png_path = beside(path, ".png");
  const std::string texture_name = split_path(png_path).name;
  // The siblings are looked at before anything is written, and again as
  // each gets its name.
  std::vector<unsigned char> texture_bytes;
  bool ok = encode_png(texture->pixels, texture->width, texture->height, &texture_bytes);
  if (!ok) error = png_path + ": the texture could not be encoded";
  for (const std::string& sibling : {mtl_path, png_path}) {
    if (ok && sibling_state(sibling, texture_name, sibling == png_path ? &texture_bytes : nullptr) ==
                  Sibling::foreign) {
      error = in_the_way(path, sibling);
      ok = false;
    }
  }
  ok = ok && write_obj(shape, command.rows, command.segments, command.scale, *texture, path, mtl_path, png_path,
                       &files, &error);
  free_rgb_image(texture);
  ok = ok && name_obj_files(path, &files, texture_name, texture_bytes, &error);
  return ok ? 0 : fail(error, exit_failure);
}
