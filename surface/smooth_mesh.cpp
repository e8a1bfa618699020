// The smooth surface: the same quads as the faceted one, but each corner
// carries the mean of the face normals that meet there, so light varies
// smoothly across edges and the seam. One glBegin(GL_QUADS)/glEnd pair holds
// the whole surface; the three samples before it include the t = 0 one (the
// only one that may make a GL call), the rest are taken inside the pair.
#include <GL/gl.h>

#include "surface/mesh.h"
#include "surface/mesh_rings.h"

namespace {

// Strip j: for each column k the corners (k + 1, j), (k + 1, j + 1),
// (k, j + 1), (k, j), each with its vertex normal.
void emit_strip(const MeshWork& work, int j) {
  const Vec3f* lower = ring(work, j);
  const Vec3f* upper = ring(work, j + 1);
  const Vec3f* lower_normals = vertex_normals(work, j);
  const Vec3f* upper_normals = vertex_normals(work, j + 1);
  const float* u = work.u;
  const float v_lower = ring_v(work, j);
  const float v_upper = ring_v(work, j + 1);
  for (int k = 0; k < work.segments; ++k) {
    glNormal3fv(&lower_normals[k + 1].x);
    glTexCoord2f(u[k + 1], v_lower);
    glVertex3fv(&lower[k + 1].x);
    glNormal3fv(&upper_normals[k + 1].x);
    glTexCoord2f(u[k + 1], v_upper);
    glVertex3fv(&upper[k + 1].x);
    glNormal3fv(&upper_normals[k].x);
    glTexCoord2f(u[k], v_upper);
    glVertex3fv(&upper[k].x);
    glNormal3fv(&lower_normals[k].x);
    glTexCoord2f(u[k], v_lower);
    glVertex3fv(&lower[k].x);
  }
}

}  // namespace

// Without working storage nothing is drawn and the profile is not sampled.
void draw_smooth_surface(int rows, int segments) {
  if (rows < 2 || segments < 1) return;
  MeshWork work;
  if (!take_mesh_work(work, rows, segments, true)) return;
  build_ring(work, 0);
  build_ring(work, 1);
  build_ring(work, 2);
  build_face_normals(work, 0);
  build_face_normals(work, 1);
  build_vertex_normals(work, 0);
  build_vertex_normals(work, 1);
  glBegin(GL_QUADS);
  emit_strip(work, 0);
  for (int j = 1; j <= rows - 2; ++j) {
    build_ring(work, j + 2);
    build_face_normals(work, j + 1);
    build_vertex_normals(work, j + 1);
    emit_strip(work, j);
  }
  build_vertex_normals(work, rows);
  emit_strip(work, rows - 1);
  glEnd();
  release_mesh_work(work);
}
