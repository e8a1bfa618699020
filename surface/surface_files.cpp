// The STL and OBJ writers (see surface/surface_files.h).
//
// The solid. The profile is sampled at the rows' parameters as the viewer
// samples it, and each sample is a station: a point on the axis (distance
// below a millionth of the profile's extent) or a ring turned exactly as the
// viewer turns it. Stations that coincide are taken once, runs of axis
// points at the ends shrink to the one next to the profile, and a profile
// whose last sample comes back to its first is closed by itself. An open
// profile that ends away from the axis gets an axis station at the same x,
// so that the cap is one more fan. Between two rings each quad is two
// triangles; between a ring and an axis point, one triangle per column, so
// no triangle has two equal corners. Which way round the triangles go is
// decided once from the sign of the volume the stations enclose (the sum of
// the frusta's pi/3 (r0^2 + r0 r1 + r1^2) dx), so that every normal points
// out whichever way the profile runs. A vertex shared by several triangles
// is the same float triple in each, the seam column being a copy of the
// first, so the shell is welded exactly.
#include "surface/surface_files.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/file_path.h"
#include "platform/user_files.h"
#include "render/png_writer.h"
#include "surface/mesh_rings.h"
#include "surface/outline_check.h"
#include "surface/profile.h"

namespace {

// The profile samples of rows + 1 parameters; false without a curve.
bool sample_profile(const SurfaceShape& shape, int rows, std::vector<Vec3f>* samples, std::string* error) {
  samples->assign(static_cast<size_t>(rows) + 1, Vec3f{0.0f, 0.0f, 0.0f});
  for (int j = 0; j <= rows; ++j) {
    const float t = static_cast<float>(j) / static_cast<float>(rows);
    if (!shape_point(shape.kind, shape.animated, shape.phase, t, (*samples)[static_cast<size_t>(j)])) {
      *error = std::string(shape.name) + " has no curve (fewer than two control points)";
      return false;
    }
  }
  return true;
}

// How near two points of the profile, or a point and the axis, count as
// one: a millionth of the profile's extent, far above float rounding (the
// sphere's last sample is 2e-7 off the axis) and far below any feature.
double axis_tolerance(const std::vector<Vec3f>& samples) {
  double extent = 0.0;
  for (const Vec3f& p : samples) {
    extent = std::fmax(extent, std::fabs(static_cast<double>(p.x)));
    extent = std::fmax(extent, radius_of(p));
  }
  return extent * 1e-6;
}

typedef SolidOutline Plan;

// The outline of the samples, checked: false with the reason, naming the
// surface, when it cannot bound a solid.
bool plan_samples(const SurfaceShape& shape, const std::vector<Vec3f>& samples, Plan* plan, std::string* error) {
  plan_outline(samples, plan);
  const std::string problem = outline_problem(*plan);
  if (!problem.empty()) {
    *error = std::string("the profile of ") + shape.name + " " + problem;
    return false;
  }
  return true;
}

bool plan_solid(const SurfaceShape& shape, int rows, Plan* plan, std::string* error) {
  std::vector<Vec3f> samples;
  if (!sample_profile(shape, rows, &samples, error)) return false;
  return plan_samples(shape, samples, plan, error);
}

uint64_t plan_facets(const Plan& plan, int segments) {
  const std::vector<Station>& st = plan.stations;
  const size_t strips = plan.closed ? st.size() : st.size() - 1;
  uint64_t count = 0;
  for (size_t i = 0; i < strips; ++i) {
    const int rings = (st[i].axis ? 0 : 1) + (st[(i + 1) % st.size()].axis ? 0 : 1);
    count += static_cast<uint64_t>(segments) * static_cast<uint64_t>(rings == 2 ? 2 : rings);
  }
  return count;
}

// Scale and, for the anuloid, the viewer's turn of -90 degrees about y,
// which takes (x, y, z) to (-z, y, x) exactly. Or, for printing, upright:
// the axis along +z with base (the lowest x, or with x_down the highest) on
// z = 0, (x, y, z) taken to (y, z, x - base) or, turned over, to
// (y, -z, base - x), both proper rotations, so facets keep their sense.
struct Placement {
  float scale;
  bool turn;
  bool upright = false;
  bool x_down = false;
  double base = 0.0;
};

Vec3f place(const Placement& placement, const Vec3f& p) {
  const double s = placement.scale;
  if (placement.upright) {
    const double up = placement.x_down ? placement.base - p.x : p.x - placement.base;
    const double y = placement.x_down ? -static_cast<double>(p.z) : p.z;
    return Vec3f{static_cast<float>(p.y * s), static_cast<float>(y * s), static_cast<float>(up * s)};
  }
  if (placement.turn) {
    return Vec3f{static_cast<float>(-p.z * s), static_cast<float>(p.y * s), static_cast<float>(p.x * s)};
  }
  return Vec3f{static_cast<float>(p.x * s), static_cast<float>(p.y * s), static_cast<float>(p.z * s)};
}

Vec3f turn_only(const Placement& placement, const Vec3f& n) {
  return placement.turn ? Vec3f{-n.z, n.y, n.x} : n;
}

struct FacetEmitter {
  FacetSink sink;
  void* context;
  bool flip;
  bool* collapsed;  // set when a facet has no area or a corner is not finite
  void emit(const Vec3f& a, const Vec3f& b0, const Vec3f& c0) const {
    const Vec3f& b = flip ? c0 : b0;
    const Vec3f& c = flip ? b0 : c0;
    const double ux = static_cast<double>(b.x) - a.x, uy = static_cast<double>(b.y) - a.y,
                 uz = static_cast<double>(b.z) - a.z;
    const double vx = static_cast<double>(c.x) - a.x, vy = static_cast<double>(c.y) - a.y,
                 vz = static_cast<double>(c.z) - a.z;
    double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (length > 0 && std::isfinite(length)) {
      nx /= length;
      ny /= length;
      nz /= length;
    } else {
      *collapsed = true;
    }
    Facet f;
    f.normal = Vec3f{static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(nz)};
    f.corner[0] = a;
    f.corner[1] = b;
    f.corner[2] = c;
    sink(context, f);
  }
};

// A station's vertices as written: its ring (segments + 1 columns), or
// its axis point in column 0.
void place_station(MeshWork& work, const Placement& placement, const Station& s, int slot, std::vector<Vec3f>* out) {
  if (s.axis) {
    (*out)[0] = place(placement, s.p);
    return;
  }
  turn_ring(work, slot, s.p);
  const Vec3f* r = ring(work, slot);
  for (int k = 0; k <= work.segments; ++k) (*out)[static_cast<size_t>(k)] = place(placement, r[k]);
}

void emit_strip(const FacetEmitter& out, int segments, bool lower_axis, const std::vector<Vec3f>& lower,
                bool upper_axis, const std::vector<Vec3f>& upper) {
  for (int k = 0; k < segments; ++k) {
    const size_t k0 = static_cast<size_t>(k), k1 = k0 + 1;
    const Vec3f& l0 = lower[lower_axis ? 0 : k0];
    const Vec3f& u1 = upper[upper_axis ? 0 : k1];
    if (!lower_axis) out.emit(l0, lower[k1], u1);
    if (!upper_axis) out.emit(l0, u1, upper[k0]);
  }
}

std::string join_reason(const std::string& path, const std::string& reason) {
  // The platform's reasons already name the file.
  return reason.find(path) != std::string::npos ? reason : path + ": " + reason;
}

}  // namespace

namespace {

// The facets of the planned solid, placed; false when one collapses.
bool emit_solid(const Plan& plan, int segments, const Placement& placement, FacetSink facet, void* context,
                std::string* error) {
  MeshWork work;
  if (!take_mesh_work(work, static_cast<int>(plan.stations.size()), segments, false)) {
    *error = "out of memory";
    return false;
  }
  bool collapsed = false;
  const FacetEmitter out{facet, context, plan.flip, &collapsed};
  const size_t columns = static_cast<size_t>(segments) + 1;
  std::vector<Vec3f> first(columns), lower(columns), upper(columns);
  const std::vector<Station>& st = plan.stations;
  place_station(work, placement, st[0], 0, &first);
  lower = first;
  for (size_t i = 1; i < st.size(); ++i) {
    place_station(work, placement, st[i], static_cast<int>(i), &upper);
    emit_strip(out, segments, st[i - 1].axis, lower, st[i].axis, upper);
    lower.swap(upper);
  }
  if (plan.closed) emit_strip(out, segments, st.back().axis, lower, st[0].axis, first);
  release_mesh_work(work);
  if (collapsed) {
    *error = "collapses at this size: facets of no area";
    return false;
  }
  return true;
}

void ignore_facet(void*, const Facet&) {}

// Where the profile meets the axis the surface closes in a fan to the axis
// point; where it ends away from the axis a flat cap closes it; a profile
// that comes back to its start (the anuloid) is closed by itself; samples
// that coincide are taken once. rows and segments as the mesh builders take
// them, every coordinate multiplied by scale; the anuloid is turned as the
// viewer turns it. facet is called once per triangle, in file order (null:
// only the count is made); gives the number of triangles, or false with the
// reason (no curve, no volume).
bool make_solid(const SurfaceShape& shape, int rows, int segments, double scale, FacetSink facet, void* context,
                uint64_t* facet_count, std::string* error) {
  if (shape.kind < 1 || shape.kind > 9 || rows < 2 || segments < 3) {
    *error = "no such surface or resolution";
    return false;
  }
  Plan plan;
  if (!plan_solid(shape, rows, &plan, error)) return false;
  *facet_count = plan_facets(plan, segments);
  const Placement placement{static_cast<float>(scale), shape.kind == 5};
  std::string reason;
  if (!emit_solid(plan, segments, placement, facet ? facet : ignore_facet, context, &reason)) {
    *error = std::string(shape.name) + " " + reason;
    return false;
  }
  return true;
}

// Keeps the bounding box of the facets passed on.
struct BoxSink {
  FacetSink facet;
  void* context;
  double low[3], high[3];
};

void box_facet(void* context, const Facet& f) {
  BoxSink* box = static_cast<BoxSink*>(context);
  for (const Vec3f& c : f.corner) {
    const double v[3] = {c.x, c.y, c.z};
    for (int i = 0; i < 3; ++i) {
      box->low[i] = std::fmin(box->low[i], v[i]);
      box->high[i] = std::fmax(box->high[i], v[i]);
    }
  }
  if (box->facet) box->facet(box->context, f);
}

}  // namespace

bool make_print_solid(const SurfaceShape& shape, const PrintSettings& settings, FacetSink facet, void* context,
                      PrintedSolid* made, std::string* error) {
  *made = PrintedSolid{};
  if (shape.kind < 1 || shape.kind > 9) {
    *error = "no such surface";
    return false;
  }
  PrintProfile profile;
  profile.kind = shape.kind;
  profile.animated = shape.animated;
  profile.phase = shape.phase;
  std::vector<Vec3f> samples;
  int segments = 0;
  double scale = 0.0;
  std::string reason;
  if (!choose_print_sampling(profile, settings, &samples, &segments, &reason, &scale)) {
    *error = reason.compare(0, 6, "has no") == 0 ? std::string(shape.name) + " " + reason
                                                  : std::string("the profile of ") + shape.name + " " + reason;
    return false;
  }
  Plan plan;
  if (!plan_samples(shape, samples, &plan, error)) return false;
  // The end with the wider footprint goes down: a cap rather than a point.
  double x_low = INFINITY, x_high = -INFINITY;
  for (const Station& s : plan.stations) {
    x_low = std::fmin(x_low, s.p.x);
    x_high = std::fmax(x_high, s.p.x);
  }
  double foot_low = 0.0, foot_high = 0.0;
  for (const Station& s : plan.stations) {
    if (s.p.x - x_low <= plan.merge) foot_low = std::fmax(foot_low, radius_of(s.p));
    if (x_high - s.p.x <= plan.merge) foot_high = std::fmax(foot_high, radius_of(s.p));
  }
  Placement placement{static_cast<float>(scale), false};
  placement.upright = true;
  placement.x_down = foot_high > foot_low;
  placement.base = placement.x_down ? x_high : x_low;
  if (!(scale > 0.0) || !std::isfinite(static_cast<float>(scale)) || static_cast<float>(scale) <= 0.0f) {
    *error = std::string(shape.name) + " collapses at this size";
    return false;
  }
  BoxSink box{facet, context, {INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
  if (!emit_solid(plan, segments, placement, box_facet, &box, &reason)) {
    *error = std::string(shape.name) + " " + reason;
    return false;
  }
  made->segments = segments;
  made->samples = samples.size();
  made->facets = plan_facets(plan, segments);
  made->scale = scale;
  for (int i = 0; i < 3; ++i) made->size[i] = box.high[i] - box.low[i];
  return true;
}

namespace {

// Binary STL records go through a buffer of whole records into the file.
struct StlSink {
  UserFile* file;
  bool failed;
  std::string error;
  size_t used;
  unsigned char buffer[50 * 4096];
};

void flush_stl(StlSink* sink) {
  if (!sink->failed && sink->used > 0 && !user_file_write(sink->file, sink->buffer, sink->used, &sink->error)) {
    sink->failed = true;
  }
  sink->used = 0;
}

void put_stl_facet(void* context, const Facet& f) {
  StlSink* sink = static_cast<StlSink*>(context);
  if (sink->used == sizeof sink->buffer) flush_stl(sink);
  unsigned char* record = sink->buffer + sink->used;
  // x86 and the other hosts the program is built for are little-endian, as
  // the format's floats are.
  std::memcpy(record, &f.normal, 12);
  std::memcpy(record + 12, &f.corner[0], 12);
  std::memcpy(record + 24, &f.corner[1], 12);
  std::memcpy(record + 36, &f.corner[2], 12);
  record[48] = 0;
  record[49] = 0;
  sink->used += 50;
}

}  // namespace

static_assert(sizeof(Vec3f) == 12, "Vec3f is three packed floats");

namespace {

// Makes the facets of one solid into a sink; false with the reason.
typedef bool (*SolidMaker)(const void* request, FacetSink facet, void* context, std::string* error);

struct GridRequest {
  const SurfaceShape* shape;
  int rows, segments;
  double scale;
};

bool make_grid_solid(const void* request, FacetSink facet, void* context, std::string* error) {
  const GridRequest& r = *static_cast<const GridRequest*>(request);
  uint64_t made = 0;
  return make_solid(*r.shape, r.rows, r.segments, r.scale, facet, context, &made, error);
}

struct PrintRequest {
  const SurfaceShape* shape;
  const PrintSettings* settings;
};

bool make_print_facets(const void* request, FacetSink facet, void* context, std::string* error) {
  const PrintRequest& r = *static_cast<const PrintRequest*>(request);
  PrintedSolid made;
  return make_print_solid(*r.shape, *r.settings, facet, context, &made, error);
}

// The facets go out a second time, after their count is known.
bool write_stl_file(const char* header_text, uint64_t count, SolidMaker maker, const void* request,
                    const std::string& path, std::vector<UserFile*>* files, std::string* error) {
  if (count > 0xFFFFFFFFu) {
    *error = "too many facets for an STL file";
    return false;
  }
  StlSink* sink = new StlSink;
  sink->file = user_file_begin(path, error);
  if (!sink->file) {
    delete sink;
    return false;
  }
  sink->failed = false;
  sink->used = 0;
  unsigned char header[84] = {};
  std::snprintf(reinterpret_cast<char*>(header), 80, "%s", header_text);
  const uint32_t count32 = static_cast<uint32_t>(count);
  std::memcpy(header + 80, &count32, 4);
  if (!user_file_write(sink->file, header, sizeof header, &sink->error)) sink->failed = true;
  std::string solid_error;
  if (!sink->failed && !maker(request, put_stl_facet, sink, &solid_error)) {
    sink->failed = true;
    sink->error = solid_error;
  }
  flush_stl(sink);
  bool ok = !sink->failed;
  if (ok) {
    ok = user_file_finish(sink->file, &sink->error);
    if (ok) files->push_back(sink->file);
  } else {
    user_file_abandon(sink->file);
  }
  if (!ok) *error = join_reason(path, sink->error);
  delete sink;
  return ok;
}

}  // namespace

bool write_stl(const SurfaceShape& shape, int rows, int segments, double scale, const std::string& path,
               std::vector<UserFile*>* files, std::string* error) {
  uint64_t count = 0;
  if (!make_solid(shape, rows, segments, scale, nullptr, nullptr, &count, error)) return false;
  char header[80];
  std::snprintf(header, sizeof header, "Spindora %s, %d x %d", shape.name, rows, segments);
  const GridRequest request{&shape, rows, segments, scale};
  return write_stl_file(header, count, make_grid_solid, &request, path, files, error);
}

bool write_print_stl(const SurfaceShape& shape, const PrintSettings& settings, const std::string& path,
                     std::vector<UserFile*>* files, PrintedSolid* made, std::string* error) {
  if (!make_print_solid(shape, settings, nullptr, nullptr, made, error)) return false;
  char header[80];
  std::snprintf(header, sizeof header, "Spindora %s, %.6g x %.6g x %.6g mm, %zu x %d", shape.name, made->size[0],
                made->size[1], made->size[2], made->samples - 1, made->segments);
  const PrintRequest request{&shape, &settings};
  return write_stl_file(header, made->facets, make_print_facets, &request, path, files, error);
}

namespace {

// Text output through the user-file writer, a line at a time.
struct TextOut {
  UserFile* file;
  bool failed;
  std::string error;
  void line(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

void TextOut::line(const char* format, ...) {
  if (failed) return;
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  const int n = std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  if (n < 0 || !user_file_write(file, text, static_cast<size_t>(n < 511 ? n : 511), &error)) failed = true;
}

// Writes ring j's vertices with their texture coordinates; true when the
// ring is one point (the profile on the axis, within the tolerance).
bool write_ring_vertices(TextOut& out, const MeshWork& work, const Placement& placement, double tolerance, int j) {
  const Vec3f* r = ring(work, j);
  const float v = ring_v(work, j);
  bool collapsed = true;
  for (int k = 0; k <= work.segments; ++k) {
    const Vec3f p = place(placement, r[k]);
    collapsed = collapsed && distance(r[k], r[0]) <= tolerance;
    out.line("v %.9g %.9g %.9g\nvt %.9g %.9g\n", p.x, p.y, p.z, work.u[k], v);
  }
  return collapsed;
}

void write_ring_normals(TextOut& out, const MeshWork& work, const Placement& placement, int j) {
  const Vec3f* n = vertex_normals(work, j);
  for (int k = 0; k <= work.segments; ++k) {
    Vec3f d = turn_only(placement, n[k]);
    const double length = std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y +
                                    static_cast<double>(d.z) * d.z);
    if (length > 0) {
      d = Vec3f{static_cast<float>(d.x / length), static_cast<float>(d.y / length), static_cast<float>(d.z / length)};
    }
    out.line("vn %.9g %.9g %.9g\n", d.x, d.y, d.z);
  }
}

// The profile sample of ring j turned into that ring.
void shape_ring(MeshWork& work, const SurfaceShape& shape, int j) {
  Vec3f p{0.0f, 0.0f, 0.0f};
  shape_point(shape.kind, shape.animated, shape.phase, ring_t(work, j), p);
  turn_ring(work, j, p);
}

bool finish_text(TextOut& out, const std::string& path, std::vector<UserFile*>* files, std::string* error) {
  if (out.failed) {
    user_file_abandon(out.file);
    *error = join_reason(path, out.error);
    return false;
  }
  if (!user_file_finish(out.file, &out.error)) {
    *error = join_reason(path, out.error);
    return false;
  }
  files->push_back(out.file);
  return true;
}

bool write_obj_text(const SurfaceShape& shape, int rows, int segments, double scale, double tolerance,
                    const std::string& path, const std::string& mtl_name, std::vector<UserFile*>* files,
                    std::string* error) {
  MeshWork work;
  if (!take_mesh_work(work, rows, segments, true)) {
    *error = "out of memory";
    return false;
  }
  TextOut out{user_file_begin(path, error), false, std::string()};
  if (!out.file) {
    release_mesh_work(work);
    return false;
  }
  const Placement placement{static_cast<float>(scale), shape.kind == 5};
  out.line("# Spindora: %s, %d rows x %d segments\n", shape.name, rows, segments);
  out.line("mtllib %s\n", mtl_name.c_str());
  std::string object = shape.name;
  for (char& c : object) c = c == ' ' ? '-' : c;  // one word for the readers
  out.line("o %s\n", object.c_str());
  // Rings, normals and their order as the smooth builder makes them.
  std::vector<bool> collapsed(static_cast<size_t>(rows) + 1);
  for (int j = 0; j <= 2; ++j) {
    shape_ring(work, shape, j);
    collapsed[static_cast<size_t>(j)] = write_ring_vertices(out, work, placement, tolerance, j);
  }
  build_face_normals(work, 0);
  build_face_normals(work, 1);
  build_vertex_normals(work, 0);
  build_vertex_normals(work, 1);
  write_ring_normals(out, work, placement, 0);
  write_ring_normals(out, work, placement, 1);
  for (int j = 1; j <= rows - 2 && !out.failed; ++j) {
    shape_ring(work, shape, j + 2);
    collapsed[static_cast<size_t>(j) + 2] = write_ring_vertices(out, work, placement, tolerance, j + 2);
    build_face_normals(work, j + 1);
    build_vertex_normals(work, j + 1);
    write_ring_normals(out, work, placement, j + 1);
  }
  build_vertex_normals(work, rows);
  write_ring_normals(out, work, placement, rows);
  release_mesh_work(work);
  // The quads in the builders' corner order: (k + 1, j), (k + 1, j + 1),
  // (k, j + 1), (k, j); vertex, texture and normal share one index. Next to
  // a ring that is one point a quad has two equal corners and is written as
  // the triangle it is; between two such rings there is nothing.
  out.line("usemtl spindora\ns 1\n");
  const long columns = segments + 1;
  for (int j = 0; j < rows && !out.failed; ++j) {
    const bool lower_point = collapsed[static_cast<size_t>(j)];
    const bool upper_point = collapsed[static_cast<size_t>(j) + 1];
    if (lower_point && upper_point) continue;
    for (int k = 0; k < segments; ++k) {
      const long a = j * columns + k + 2, b = (j + 1) * columns + k + 2, c = (j + 1) * columns + k + 1,
                 d = j * columns + k + 1;
      if (lower_point) {
        out.line("f %ld/%ld/%ld %ld/%ld/%ld %ld/%ld/%ld\n", a, a, a, b, b, b, c, c, c);
      } else if (upper_point) {
        out.line("f %ld/%ld/%ld %ld/%ld/%ld %ld/%ld/%ld\n", a, a, a, b, b, b, d, d, d);
      } else {
        out.line("f %ld/%ld/%ld %ld/%ld/%ld %ld/%ld/%ld %ld/%ld/%ld\n", a, a, a, b, b, b, c, c, c, d, d, d);
      }
    }
  }
  return finish_text(out, path, files, error);
}

}  // namespace

const char material_first_line[] = "# Spindora\n";

// The material of the viewer's lit surface: grey 0.8 under a white light, a
// white highlight, the texture modulating the diffuse colour.
std::string material_text(const std::string& png_name) {
  return std::string(material_first_line) +
         "newmtl spindora\nKa 0 0 0\nKd 0.8 0.8 0.8\nKs 0.9 0.9 0.9\nNs 128\nillum 2\nmap_Kd " + png_name + "\n";
}

bool write_obj(const SurfaceShape& shape, int rows, int segments, double scale, const RgbImage& texture,
               const std::string& obj_path, const std::string& mtl_path, const std::string& png_path,
               std::vector<UserFile*>* files, std::string* error) {
  if (shape.kind < 1 || shape.kind > 9 || rows < 2 || segments < 3) {
    *error = "no such surface or resolution";
    return false;
  }
  std::vector<Vec3f> samples;
  if (!sample_profile(shape, rows, &samples, error)) return false;
  const double tolerance = axis_tolerance(samples);
  samples = std::vector<Vec3f>();
  std::vector<unsigned char> png;
  if (!encode_png(texture.pixels, texture.width, texture.height, &png)) {
    *error = png_path + ": the texture could not be encoded";
    return false;
  }
  // All three are complete before any gets its name; files gets them in
  // the order of the paths.
  UserFile* png_file = user_file_begin(png_path, error);
  if (!png_file) return false;
  std::vector<UserFile*> done;
  if (!user_file_write(png_file, png.data(), png.size(), error)) {
    user_file_abandon(png_file);
    *error = join_reason(png_path, *error);
    return false;
  }
  if (!user_file_finish(png_file, error)) {
    *error = join_reason(png_path, *error);
    return false;
  }
  TextOut mtl{user_file_begin(mtl_path, error), false, std::string()};
  if (!mtl.file) {
    user_file_abandon(png_file);
    return false;
  }
  const std::string material = material_text(split_path(png_path).name);
  if (!user_file_write(mtl.file, material.data(), material.size(), &mtl.error)) mtl.failed = true;
  if (!finish_text(mtl, mtl_path, &done, error)) {
    user_file_abandon(png_file);
    return false;
  }
  if (!write_obj_text(shape, rows, segments, scale, tolerance, obj_path, split_path(mtl_path).name, &done, error)) {
    user_file_abandon(png_file);
    user_files_abandon(&done);
    return false;
  }
  files->push_back(done[1]);
  files->push_back(done[0]);
  files->push_back(png_file);
  return true;
}
