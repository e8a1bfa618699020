// Surfaces written as files: a binary STL that is one closed, consistently
// oriented solid, and a Wavefront OBJ (with its .mtl and the texture as a
// PNG) that holds the grid the viewer draws, with its smooth normals and
// texture coordinates. Both are made from the rings of surface/mesh_rings.h
// and streamed: memory does not grow with the resolution beyond a few rings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/rgb_image.h"
#include "state/vec3f.h"
#include "surface/print_plan.h"

// Which surface, in which form: the profile of kind (1..9), static or at
// the given animation phase, and its name for the files' headers and the
// messages. Kind 9 reads the current profile_points.
struct SurfaceShape {
  int32_t kind;
  bool animated;
  float phase;
  const char* name;
};

// One triangle of the solid, its corners counter-clockwise seen from
// outside, and its outward unit normal.
struct Facet {
  Vec3f normal;
  Vec3f corner[3];
};

// Takes the triangles of a solid one at a time, in file order.
typedef void (*FacetSink)(void* context, const Facet& facet);

// The writers leave what they wrote complete under temporary names
// (platform/user_files.h), appended to files, for the caller to name
// together with the rest of its files. On a failure they return false with
// the reason, and no file of theirs is left.
struct UserFile;

// Writes the surface as one closed solid in a binary STL (little-endian
// floats, the facet count in the header known beforehand; the solid as
// make_solid in surface_files.cpp builds it: fans to the axis, flat caps
// away from it, seams welded), for path.
bool write_stl(const SurfaceShape& shape, int rows, int segments, double scale, const std::string& path,
               std::vector<UserFile*>* files, std::string* error);

// The solid for printing: in millimetres, upright (the axis along +z
// through x = y = 0, the end with the wider footprint on z = 0), sampled
// for the settings' tolerance (surface/print_plan.h) unless they give rows
// or segments. The outline is checked before anything is made, and every
// facet after it is placed: false with one reason naming the surface when
// the outline cannot bound a solid or the size collapses a facet.
struct PrintedSolid {
  int segments = 0;
  size_t samples = 0;  // profile samples, rows + 1
  uint64_t facets = 0;
  double scale = 0.0;              // mm per model unit
  double size[3] = {0.0, 0.0, 0.0};  // mm along x, y, z
};
bool make_print_solid(const SurfaceShape& shape, const PrintSettings& settings, FacetSink facet, void* context,
                      PrintedSolid* made, std::string* error);
// The print solid as a binary STL, left complete under its temporary name
// in files; made says what was written.
bool write_print_stl(const SurfaceShape& shape, const PrintSettings& settings, const std::string& path,
                     std::vector<UserFile*>* files, PrintedSolid* made, std::string* error);

// Writes the viewer's grid of (rows + 1) x (segments + 1) vertices and
// rows x segments quads as OBJ, the material beside it and the texture as a
// PNG beside that (the file names given; the OBJ and the .mtl refer to the
// others by name alone). files gets the OBJ, the material and the PNG in
// that order.
bool write_obj(const SurfaceShape& shape, int rows, int segments, double scale, const RgbImage& texture,
               const std::string& obj_path, const std::string& mtl_path, const std::string& png_path,
               std::vector<UserFile*>* files, std::string* error);

// The material file's text for a texture of that file name. A file that
// begins with its first line is one of the program's.
std::string material_text(const std::string& png_name);
extern const char material_first_line[];

