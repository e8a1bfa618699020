// What the two mesh builders share: their working storage, the profile
// samples turned into rings about the x axis, the face normals of a strip and
// the averaged vertex normals of a ring. Nothing here draws; the builders
// (faceted_mesh.cpp, smooth_mesh.cpp) do. The one GL call on the way is the
// profile's own: sampling the anuloid's first point turns the modelview
// about y (profile_point in surface/profile.cpp), which the drawing expects.
//
// The writers of surface files (surface/surface_files.h) use the same
// storage and routines, so a file holds the geometry that is drawn.
//
// Notation: ring j (0 .. rows) is profile sample j turned about the x axis at
// the angles a(k) = k / segments * 2 pi, k = 0 .. segments - 1; strip j
// (0 .. rows - 1) is the quads between rings j and j + 1. Three rings, two
// strips of face normals and two rings of vertex normals are held at a time,
// in slots j % 3 and j % 2.
#pragma once

#include "state/vec3f.h"

struct MeshWork {
  int rows;
  int segments;
  // segments + 1 columns each: column `segments` repeats column 0, so the
  // seam quad reads its far column like any other quad.
  Vec3f* rings[3];
  Vec3f* vertex_normals[2];
  Vec3f* face_normals[2];  // segments each: F(j, k) at k
  // u(k) = 1 - k / segments for k = 0 .. segments; u(segments) is exactly 0,
  // the first texture coordinate of the seam edge.
  float* u;
  // cos a(k) and sin a(k), computed once per draw instead of once per ring.
  double* cos_a;
  double* sin_a;
  // The heap blocks behind the arrays above.
  Vec3f* vector_block;
  float* float_block;
  double* double_block;
};

// Takes the working storage of one draw, with vertex-normal rings when asked.
// False (and nothing held) when the heap cannot supply it.
bool take_mesh_work(MeshWork& work, int rows, int segments, bool with_vertex_normals);
void release_mesh_work(MeshWork& work);

// Samples profile sample j at t = j / rows (single precision; exactly 0 for
// j = 0) and turns it into ring j. The sample starts as (0, 0, 0), so a
// profile that writes no x and y (kind 9 without a curve) gives a ring
// collapsed to the origin.
void build_ring(MeshWork& work, int j);
// Turns the profile point p into ring j (slot j % 3): the point rotated to
// each angle a(k), column `segments` repeating column 0. build_ring is the
// sample at ring_t(j) turned by this; the writers of files feed their own
// samples through it, so their rings are the drawn ones to the bit.
void turn_ring(MeshWork& work, int j, const Vec3f& p);
// t(j) = j / rows in single precision, the profile parameter of ring j.
float ring_t(const MeshWork& work, int j);

// Face normals F(j, k) of strip j, unit length or zero. The tangent is taken
// on ring 1 for strip 0 and on the lower ring j otherwise, never on ring 0 or
// ring rows, which may collapse to a point.
void build_face_normals(MeshWork& work, int j);

// Vertex normals N(j, k): the mean of the two (ring 0, ring rows) or four
// face normals that meet at the grid point, not normalized again.
void build_vertex_normals(MeshWork& work, int j);

// v(j) = 1 - j / rows, the second texture coordinate of ring j.
float ring_v(const MeshWork& work, int j);

inline const Vec3f* ring(const MeshWork& work, int j) { return work.rings[j % 3]; }
inline const Vec3f* face_normals(const MeshWork& work, int j) { return work.face_normals[j % 2]; }
inline const Vec3f* vertex_normals(const MeshWork& work, int j) { return work.vertex_normals[j % 2]; }
