// Rings, face normals and vertex normals of the surface of revolution, and
// the working storage they live in (see mesh_rings.h). Stored values are
// single precision; every intermediate is double.
#include "surface/mesh_rings.h"

#include <cmath>
#include <cstddef>
#include <new>

#include "surface/angles.h"
#include "surface/profile.h"

// Turns profile points into rings about the x axis and derives face and vertex normals, keeping
// only a sliding window of them in storage taken once per mesh. Ring j lives in slot j % 3 and
// normal rows in slot j % 2, so a later row overwrites an older one. Rings j and j + 1 must
// therefore be built before face normals j, and face normals j - 1 and j before the vertex normals
// of an inner ring j.
bool take_mesh_work(MeshWork& work, int rows, int segments, bool with_vertex_normals) {
  work = MeshWork{};
  work.rows = rows;
  work.segments = segments;
  const size_t columns = static_cast<size_t>(segments) + 1;
  // Counted in Vec3f: 4 segments give 5 columns, so 3 * 5 + 2 * 4 = 23, or 33 with vertex normals.
  const size_t vectors = (3 + (with_vertex_normals ? 2 : 0)) * columns + 2 * static_cast<size_t>(segments);
  work.vector_block = new (std::nothrow) Vec3f[vectors];
  work.float_block = new (std::nothrow) float[columns];
  work.double_block = new (std::nothrow) double[2 * static_cast<size_t>(segments)];
  if (!work.vector_block || !work.float_block || !work.double_block) {
    // Blocks that were not obtained are null, which delete[] accepts, so a partial failure frees
    // the rest.
    release_mesh_work(work);
    return false;
  }
  Vec3f* next = work.vector_block;
  for (Vec3f*& r : work.rings) {
    r = next;
    next += columns;
  }
  if (with_vertex_normals) {
    for (Vec3f*& n : work.vertex_normals) {
      n = next;
      next += columns;
    }
  }
  for (Vec3f*& f : work.face_normals) {
    f = next;
    next += segments;
  }
  work.u = work.float_block;
  work.cos_a = work.double_block;
  work.sin_a = work.double_block + segments;
  for (int k = 0; k < segments; ++k) {
    const double fraction = static_cast<double>(k) / segments;
    const double a = fraction * kTwoPi;
    work.u[k] = static_cast<float>(1.0 - fraction);
    work.cos_a[k] = std::cos(a);
    work.sin_a[k] = std::sin(a);
  }
  // The seam column repeats column 0's position but needs u = 0 where column 0 has 1.
  work.u[segments] = 0.0f;
  return true;
}

void release_mesh_work(MeshWork& work) {
  delete[] work.vector_block;
  delete[] work.float_block;
  delete[] work.double_block;
  work = MeshWork{};
}

void build_ring(MeshWork& work, int j) {
  Vec3f p{0.0f, 0.0f, 0.0f};
  profile_point(ring_t(work, j), p);
  turn_ring(work, j, p);
}

// Takes a ready point, so filling a slot this way does not sample the profile.
void turn_ring(MeshWork& work, int j, const Vec3f& p) {
  Vec3f* r = work.rings[j % 3];
  const double y = p.y;
  const double z = p.z;
  for (int k = 0; k < work.segments; ++k) {
    const double c = work.cos_a[k];
    const double s = work.sin_a[k];
    r[k] = Vec3f{p.x, static_cast<float>(y * c - z * s), static_cast<float>(y * s + z * c)};
  }
  // Copying closes the seam exactly, with no rounding gap from the sine and cosine of a full turn.
  r[work.segments] = r[0];
}

void build_face_normals(MeshWork& work, int j) {
  const Vec3f* lower = ring(work, j);
  const Vec3f* upper = ring(work, j + 1);
  // Ring 0 may shrink to a point on the axis, as with the default profile, and its zero tangent
  // would zero the whole row; ring 1 supplies the direction instead.
  const Vec3f* tangent_ring = ring(work, j == 0 ? 1 : j);
  Vec3f* f = work.face_normals[j % 2];
  for (int k = 0; k < work.segments; ++k) {
    const double tx = static_cast<double>(tangent_ring[k + 1].x) - tangent_ring[k].x;
    const double ty = static_cast<double>(tangent_ring[k + 1].y) - tangent_ring[k].y;
    const double tz = static_cast<double>(tangent_ring[k + 1].z) - tangent_ring[k].z;
    const double dx = static_cast<double>(upper[k].x) - lower[k].x;
    const double dy = static_cast<double>(upper[k].y) - lower[k].y;
    const double dz = static_cast<double>(upper[k].z) - lower[k].z;
    // Tangent cross rise: at y = 1, z = 0 the tangent runs towards +z, and with x growing the
    // normal points to +y, outwards.
    double nx = ty * dz - tz * dy;
    double ny = tz * dx - tx * dz;
    double nz = tx * dy - ty * dx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (length > 0) {  // a zero normal (degenerate face) is kept as zero
      nx /= length;
      ny /= length;
      nz /= length;
    }
    f[k] = Vec3f{static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(nz)};
  }
}

void build_vertex_normals(MeshWork& work, int j) {
  const int segments = work.segments;
  Vec3f* n = work.vertex_normals[j % 2];
  // An end ring touches a single strip, so two faces are averaged instead of four.
  if (j == 0 || j == work.rows) {
    const Vec3f* f = face_normals(work, j == 0 ? 0 : j - 1);
    // Column 0 takes segments - 1 as its left neighbour, which smooths across the seam. The mean
    // is not rescaled: unit normals 90 degrees apart give a length of about 0.71.
    for (int k = 0; k < segments; ++k) {
      const Vec3f& a = f[k == 0 ? segments - 1 : k - 1];
      const Vec3f& b = f[k];
      n[k] = Vec3f{static_cast<float>(0.5 * (static_cast<double>(a.x) + b.x)),
                   static_cast<float>(0.5 * (static_cast<double>(a.y) + b.y)),
                   static_cast<float>(0.5 * (static_cast<double>(a.z) + b.z))};
    }
  } else {
    const Vec3f* below = face_normals(work, j - 1);
    const Vec3f* above = face_normals(work, j);
    for (int k = 0; k < segments; ++k) {
      const int previous = k == 0 ? segments - 1 : k - 1;
      const Vec3f& a = below[previous];
      const Vec3f& b = below[k];
      const Vec3f& c = above[previous];
      const Vec3f& d = above[k];
      n[k] = Vec3f{static_cast<float>(0.25 * (static_cast<double>(a.x) + b.x + c.x + d.x)),
                   static_cast<float>(0.25 * (static_cast<double>(a.y) + b.y + c.y + d.y)),
                   static_cast<float>(0.25 * (static_cast<double>(a.z) + b.z + c.z + d.z))};
    }
  }
  n[segments] = n[0];
}

float ring_t(const MeshWork& work, int j) { return static_cast<float>(j) / static_cast<float>(work.rows); }

// Runs against ring_t: with 4 rows, ring 1 has t = 0.25 and v = 0.75.
float ring_v(const MeshWork& work, int j) {
  return static_cast<float>(1.0 - static_cast<double>(j) / work.rows);
}
