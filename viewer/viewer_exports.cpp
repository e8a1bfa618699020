// E and F12 (see viewer/viewer_exports.h). Every file gets a fresh name in
// the output folder that carries what it holds and when
// ("cone-20261224-183012.stl"); a surface's STL, OBJ, material and texture
// share one stem, and are named together once all four are complete.
#include "viewer/viewer_exports.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_path.h"
#include "platform/platform.h"
#include "platform/user_files.h"
#include "render/bmp_reader.h"
#include "render/png_writer.h"
#include "render/textures.h"
#include "state/animation.h"
#include "state/flags.h"
#include "state/status_line.h"
#include "surface/profile.h"
#include "surface/surface_files.h"

// Turns what the viewer shows into files and reports the outcome on the status line. The surface
// export loads the texture once, walks one surface or the whole gallery, and hands each to a
// helper whose callback fills the four paths chosen by write_new_output_files. The frame export
// encodes the window's picture in memory first and then goes through the same naming routine. Both
// read the viewer's shared state for the surface, mode and animation at the moment of the call.
PrintSettings viewer_print_settings;

namespace {

// The viewer's resolution.
const int export_rows = 20;
// This grid shapes the OBJ only; the STL is written from viewer_print_settings instead.
const int export_segments = 40;

// A surface name as one word of a file name.
std::string file_word(const char* name) {
  std::string word = name;
  for (char& c : word) c = c == ' ' ? '-' : c;
  return word;
}

// One surface's four files; false with the reason.
bool export_surface(int32_t kind, const RgbImage* texture, const std::string& texture_path,
                    std::vector<std::string>* paths, PrintedSolid* made, std::string* error) {
  // One shape, with one animation phase, serves both writers, so the STL and the OBJ show the same
  // moment.
  const SurfaceShape shape{kind, animation_on, animation_phase, surface_names[kind]};
  const auto write = [&](const std::vector<std::string>& p, std::vector<UserFile*>* files, std::string* why) {
    if (!write_print_stl(shape, viewer_print_settings, p[0], files, made, why)) return false;
    if (!texture) *why = texture_path + ": the texture cannot be read";
    // The null test must come first: it short-circuits before *texture is dereferenced. Failure
    // here abandons the files begun so far, the STL included.
    if (!texture || !write_obj(shape, export_rows, export_segments, 1.0, *texture, p[1], p[2], p[3], files, why)) {
      user_files_abandon(files);
      return false;
    }
    return true;
  };
  return write_new_output_files(file_word(surface_names[kind]).c_str(), {".stl", ".obj", ".mtl", ".png"}, write, paths,
                                error);
}

}  // namespace

void export_shown_surfaces() {
  RgbImage* texture = nullptr;
  const std::string texture_path = data_file_path(1);
  load_bmp_file(texture_path.c_str(), &texture);
  // Any kind outside 1-9 means the gallery: 0 gives the range 1 to 9, while 4 gives 4 to 4, a
  // single pass.
  const bool gallery = surface_kind < 1 || surface_kind > 9;
  const int32_t first = gallery ? 1 : surface_kind;
  const int32_t last = gallery ? 9 : surface_kind;
  std::vector<std::string> paths;
  std::vector<std::string> all_paths;  // of every surface written
  std::string error;
  int written = 0;
  PrintedSolid made;
  uint64_t facets = 0;
  for (int32_t kind = first; kind <= last; ++kind) {
    if (export_surface(kind, texture, texture_path, &paths, &made, &error)) {
      ++written;
      facets += made.facets;
      all_paths.insert(all_paths.end(), paths.begin(), paths.end());
    } else {
      // The outline's reasons name the surface already.
      if (error.find(surface_names[kind]) == std::string::npos) error = std::string(surface_names[kind]) + ": " + error;
      // The first failure ends the run, but earlier surfaces stay counted: failing at kind 4 of
      // the gallery leaves written at 3, and the message ends with "(3 written before)".
      break;
    }
  }
  free_rgb_image(texture);
  std::string text;
  if (written == last - first + 1) {
    char size[96];
    if (gallery) {
      std::snprintf(size, sizeof size, " (%llu facets)", static_cast<unsigned long long>(facets));
      text = "wrote the nine surfaces as STL and OBJ" + platform_made_place(all_paths) + size;
    } else {
      std::snprintf(size, sizeof size, " (%.3g x %.3g x %.3g mm, %llu facets)", made.size[0], made.size[1],
                    made.size[2], static_cast<unsigned long long>(made.facets));
      // Paths follow the order of the extension list in export_surface, so index 0 is the STL.
      const std::string stl = split_path(paths[0]).name;
      text = "wrote " + stl + " and .obj" + platform_made_place(all_paths) + size;
    }
  } else {
    text = "E: not exported: " + error;
    if (written > 0) text += " (" + std::to_string(written) + " written before)";
  }
  set_status_line(text.c_str());
}

void save_frame_picture() {
  int width = 0, height = 0;
  platform_window_size(&width, &height);
  std::vector<unsigned char> png;
  std::string error;
  std::vector<std::string> paths;
  // Modeling mode takes precedence over the surface; the range test keeps surface_names from being
  // indexed outside 1-9.
  const char* what = modeling_mode ? "modeler"
                     : surface_kind >= 1 && surface_kind <= 9 ? surface_names[surface_kind]
                                                              : "gallery";
  // Encoding runs first, so a failed encode asks for no output file, and error holds the reason of
  // whichever step failed.
  const bool ok = encode_frame_png(width, height, &png, &error) &&
                  write_new_output_files(file_word(what).c_str(), {".png"}, write_one_file(png), &paths, &error);
  const std::string text =
      ok ? "saved " + split_path(paths[0]).name + platform_made_place(paths) : "F12: picture not saved: " + error;
  set_status_line(text.c_str());
}
