// The modeler's curve drawing: a Bezier curve of any number of control
// points, one cubic Hermite segment, and a chain of Hermite segments, each as
// a GL line strip in the current colour. With a negative segment argument the
// construction lines are drawn as well, control polygons and chords in blue,
// tangent lines in red, and the colour is left white afterwards; otherwise
// the colour is not touched. The routines keep no state between calls and
// open and close their own primitives.
#include "modeler/curve_drawing.h"

#include <GL/gl.h>

#include <cstddef>

#include "surface/bezier.h"
#include <new>

namespace {

struct SegmentCount {
  int steps;          // steps of t; the strip has steps + 1 vertices
  bool construction;  // draw the control polygon, chord and tangent lines
};

// 0 means 3 steps; a negative value means its magnitude plus the
// construction lines.
SegmentCount normalise(int segments) {
  if (segments == 0) return {3, false};
  if (segments < 0) return {-segments, true};
  return {segments, false};
}

void emit(const Vec3f& p) {
  const GLfloat v[3] = {p.x, p.y, p.z};
  glVertex3fv(v);
}

void emit(double x, double y, double z) {
  const GLfloat v[3] = {static_cast<GLfloat>(x), static_cast<GLfloat>(y), static_cast<GLfloat>(z)};
  glVertex3fv(v);
}

// t = step / steps as a 32-bit float: exactly 0 at the first step and exactly
// 1 at the last.
float curve_parameter(int step, int steps) { return static_cast<float>(step) / static_cast<float>(steps); }

double factorial(int n) {
  double product = 1.0;
  for (int i = 2; i <= n; ++i) product *= i;
  return product;
}

// base^0 .. base^(count - 1) into powers, each by one more multiplication
// than the one before, from exactly 1 (also for 0^0).
void fill_powers(double base, int count, double* powers) {
  powers[0] = 1.0;
  for (int i = 1; i < count; ++i) powers[i] = powers[i - 1] * base;
}

// The curve strip by the Bernstein form: 32-bit coefficients and basis
// values, the vertex summed in 32-bit floats in index order. At t = 0 and
// t = 1 every basis value but one is exactly 0, so the strip starts exactly
// at the first control point and ends exactly at the last. No strip when the
// scratch arrays cannot be had.
//
// The powers of t and 1 - t of a step are tabled once, by repeated
// multiplication from 1: entry k is the very product that multiplying 1 by
// the base k times gives, so every basis value is what computing each power
// on its own would give, at a cost linear in the count instead of quadratic.
void bernstein_strip(int count, const Vec3f* points, int steps) {
  const int degree = count - 1;
  float* coefficient = new (std::nothrow) float[count];
  float* basis = new (std::nothrow) float[count];
  double* powers = new (std::nothrow) double[2 * static_cast<size_t>(count)];
  if (coefficient && basis && powers) {
    double* powers_of_t = powers;
    double* powers_of_u = powers + count;
    const double degree_factorial = factorial(degree);
    for (int k = 0; k <= degree; ++k) {
      coefficient[k] = static_cast<float>(degree_factorial / (factorial(k) * factorial(degree - k)));
    }
    glBegin(GL_LINE_STRIP);
    for (int j = 0; j <= steps; ++j) {
      const float t = curve_parameter(j, steps);
      const double u = 1.0 - static_cast<double>(t);
      fill_powers(t, count, powers_of_t);
      fill_powers(u, count, powers_of_u);
      for (int k = 0; k <= degree; ++k) {
        basis[k] = static_cast<float>(powers_of_t[k] * powers_of_u[degree - k] * coefficient[k]);
      }
      Vec3f vertex = {0.0f, 0.0f, 0.0f};
      for (int k = 0; k <= degree; ++k) {
        vertex.x += basis[k] * points[k].x;
        vertex.y += basis[k] * points[k].y;
        vertex.z += basis[k] * points[k].z;
      }
      emit(vertex);
    }
    glEnd();
  }
  delete[] coefficient;
  delete[] basis;
  delete[] powers;
}

// The curve strip by the shared evaluation of bezier.h, in double: linear in
// the count per vertex and finite for any count.
void long_curve_strip(int count, const Vec3f* points, int steps) {
  glBegin(GL_LINE_STRIP);
  for (int j = 0; j <= steps; ++j) {
    double vertex[3];
    bezier_point(count, points, curve_parameter(j, steps), 1.0, vertex);
    emit(vertex[0], vertex[1], vertex[2]);
  }
  glEnd();
}

}  // namespace

void draw_bezier_curve(int count, const Vec3f* points, int segments) {
  if (count < 2) return;
  const SegmentCount s = normalise(segments);

  // The Bernstein coefficients are 32-bit floats, which overflow from 133
  // control points on; beyond that, the evaluation of bezier.h draws it.
  if (count <= max_bernstein_points) {
    bernstein_strip(count, points, s.steps);
  } else {
    long_curve_strip(count, points, s.steps);
  }

  if (s.construction) {
    glBegin(GL_LINE_STRIP);
    glColor3f(0.0f, 0.0f, 1.0f);
    for (int i = 0; i < count; ++i) emit(points[i]);
    glColor3f(1.0f, 1.0f, 1.0f);
    glEnd();
  }
}

void draw_hermite_segment(const Vec3f* ends, const Vec3f* tangents, int segments) {
  const SegmentCount s = normalise(segments);
  const Vec3f& p0 = ends[0];
  const Vec3f& p1 = ends[1];
  const Vec3f& t0 = tangents[0];
  const Vec3f& t1 = tangents[1];

  glBegin(GL_LINE_STRIP);
  for (int i = 0; i <= s.steps; ++i) {
    // Exact at t = 0 (weights 1, 0, 0, 0) and t = 1 (0, 1, 0, 0).
    const double t = static_cast<double>(i) / s.steps;
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double w0 = 2 * t3 - 3 * t2 + 1;
    const double w1 = -2 * t3 + 3 * t2;
    const double w2 = t3 - 2 * t2 + t;
    const double w3 = t3 - t2;
    emit(w0 * p0.x + w1 * p1.x + w2 * t0.x + w3 * t1.x,  //
         w0 * p0.y + w1 * p1.y + w2 * t0.y + w3 * t1.y,  //
         w0 * p0.z + w1 * p1.z + w2 * t0.z + w3 * t1.z);
  }
  glEnd();

  if (s.construction) {
    glColor3f(0.0f, 0.0f, 1.0f);
    glBegin(GL_LINES);
    emit(p0);
    emit(p1);
    glColor3f(1.0f, 0.0f, 0.0f);
    emit(p0);
    emit(plus(p0, t0));
    emit(p1);
    emit(plus(p1, t1));
    glEnd();
    glColor3f(1.0f, 1.0f, 1.0f);
  }
}

void draw_hermite_chain(int count, const Vec3f* points, const Vec3f* tangents, int segments) {
  // Segment i reads points i, i + 1 and tangents i, i + 1 as its pair.
  for (int i = 0; i + 1 < count; ++i) draw_hermite_segment(points + i, tangents + i, segments);
}
