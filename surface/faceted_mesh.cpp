// The faceted surface: the profile turned about the x axis into textured
// quads with one normal per quad, one glBegin(GL_QUADS)/glEnd pair per strip.
// The profile is sampled once per ring: three samples before anything is
// drawn (the first, at t = 0, steps the animation and may turn the matrix),
// then one between each two strips, never inside a glBegin/glEnd pair.
#include <GL/gl.h>

#include "surface/mesh.h"
#include "surface/mesh_rings.h"

namespace {

// Strip j: for each column k, the face normal and the four corners
// (k + 1, j), (k + 1, j + 1), (k, j + 1), (k, j), counter-clockwise seen
// from the side the normal points to.
void draw_strip(const MeshWork& work, int j) {
  const Vec3f* lower = ring(work, j);
  const Vec3f* upper = ring(work, j + 1);
  const Vec3f* normals = face_normals(work, j);
  const float* u = work.u;
  const float v_lower = ring_v(work, j);
  const float v_upper = ring_v(work, j + 1);
  glBegin(GL_QUADS);
  for (int k = 0; k < work.segments; ++k) {
    glNormal3fv(&normals[k].x);
    glTexCoord2f(u[k + 1], v_lower);
    glVertex3fv(&lower[k + 1].x);
    glTexCoord2f(u[k + 1], v_upper);
    glVertex3fv(&upper[k + 1].x);
    glTexCoord2f(u[k], v_upper);
    glVertex3fv(&upper[k].x);
    glTexCoord2f(u[k], v_lower);
    glVertex3fv(&lower[k].x);
  }
  glEnd();
}

}  // namespace

// Without working storage nothing is drawn and the profile is not sampled.
void draw_faceted_surface(int rows, int segments) {
  if (rows < 2 || segments < 1) return;
  MeshWork work;
  if (!take_mesh_work(work, rows, segments, false)) return;
  build_ring(work, 0);
  build_ring(work, 1);
  build_ring(work, 2);
  build_face_normals(work, 0);
  build_face_normals(work, 1);
  draw_strip(work, 0);
  for (int j = 1; j <= rows - 2; ++j) {
    build_ring(work, j + 2);
    build_face_normals(work, j + 1);
    draw_strip(work, j);
  }
  draw_strip(work, rows - 1);
  release_mesh_work(work);
}
