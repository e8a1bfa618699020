// The profile curves of the nine surface kinds, static and animated, and the
// Bezier evaluation of the modeler's control points. The sample at t = 0 also
// carries the once-per-surface work: the animation phase step and the
// anuloid's turn of the model-view matrix.
//
// Numbers: pi, 2 pi and 4 pi are the single-precision constants of
// surface/angles.h, used widened to double; every intermediate is double and
// every output coordinate is rounded once to float.
#include "surface/profile.h"

#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <new>

#include "state/animation.h"
#include "state/flags.h"
#include "state/profile.h"
#include "surface/angles.h"
#include "surface/bezier.h"

const char* const surface_names[10] = {nullptr,
                                       "cylinder",
                                       "cone",
                                       "sphere",
                                       "one-part rotated hyperboloid",
                                       "anuloid",
                                       "rotated elipsoid",
                                       "rotated paraboloid",
                                       "rotated function sinus",
                                       "rotated Bezier curve"};

namespace {

// The curve point by the Bernstein form: float coefficients n! / (i! (n-i)!),
// float weights coefficient * (1-t)^(n-i) * t^i, and float running sums in
// index order. inner_y_scale multiplies the y of the inner points (1 to
// count - 2) inside the sum only. count is 2 .. max_bernstein_points.
void bernstein_point(int count, const Vec3f* points, float t, double inner_y_scale, Vec3f& out) {
  const int n = count - 1;
  // The factorials and the powers of 1 - t are built by repeated
  // multiplication; each table entry is exactly the product the direct loop
  // from 1 would form. With at most 132 points they fit on the stack, so the
  // evaluation needs no heap and cannot fail.
  double factorial[max_bernstein_points];
  double power_of_rest[max_bernstein_points];
  const double rest = 1.0 - static_cast<double>(t);
  factorial[0] = 1.0;
  power_of_rest[0] = 1.0;
  for (int k = 1; k <= n; ++k) {
    factorial[k] = k < 2 ? 1.0 : factorial[k - 1] * k;
    power_of_rest[k] = power_of_rest[k - 1] * rest;
  }

  float x = 0.0f;
  float y = 0.0f;
  double power_of_t = 1.0;
  for (int i = 0; i <= n; ++i) {
    const float coefficient = static_cast<float>(factorial[n] / (factorial[i] * factorial[n - i]));
    const float weight = static_cast<float>(coefficient * power_of_rest[n - i] * power_of_t);
    double py = points[i].y;
    if (i > 0 && i < n) py *= inner_y_scale;
    x = static_cast<float>(x + static_cast<double>(weight) * points[i].x);
    y = static_cast<float>(y + static_cast<double>(weight) * py);
    power_of_t *= t;
  }
  out = Vec3f{x, y, 0.0f};
}

// The curve point in normalized coordinates; false, with out untouched, when
// there is no curve (fewer than two points). Beyond the Bernstein form's
// range, the shared evaluation of bezier.h in double.
bool curve_point(int count, const Vec3f* points, float t, double inner_y_scale, Vec3f& out) {
  if (count < 2) return false;
  if (count <= max_bernstein_points) {
    bernstein_point(count, points, t, inner_y_scale, out);
    return true;
  }
  double point[3];
  bezier_point(count, points, t, inner_y_scale, point);
  out = Vec3f{static_cast<float>(point[0]), static_cast<float>(point[1]), 0.0f};
  return true;
}

// One phase step of 2 / frames_per_second. Before the first measurement the
// rate is 0 and after an elapsed time of 0 it is infinite; both are taken as a
// step of zero, so the phase never sees an infinity. A held phase never steps.
void step_phase() {
  if (animation_phase_held) return;
  const double fps = frames_per_second;
  if (!(fps > 0.0) || std::isinf(fps)) return;
  animation_phase = static_cast<float>(animation_phase + 2.0 / fps);
  if (animation_phase > kTwoPi) animation_phase = 0.0f;
}

// A profile point before its rounding to float.
struct ShapePoint {
  double x = 0, y = 0, z = 0;
};

// Kind 9: a curve's control points, their unit square mapped onto x in
// -2 .. 2 and y in 0 .. 4. False without a curve.
bool curve_shape(int count, const Vec3f* points, float t, double inner_y_scale, ShapePoint& p) {
  Vec3f b{};
  if (!curve_point(count, points, t, inner_y_scale, b)) return false;
  p.x = b.x * 4.0 - 2;
  p.y = b.y * 4.0;
  return true;
}

// Kind 9 of the modeler's curve.
bool bezier_shape(float t, double inner_y_scale, ShapePoint& p) {
  return curve_shape(profile_point_count, profile_points, t, inner_y_scale, p);
}

// The static profiles of the nine kinds; false for kind 9 without a curve.
bool static_shape(int kind, float t, ShapePoint& p) {
  const double s = t;
  switch (kind) {
    default:  // 1: cylinder
      p.x = (s - 0.5) * 4;
      p.y = 2;
      break;
    case 2:  // cone
      p.x = (s - 0.5) * 4;
      p.y = 2 * s;
      break;
    case 3:  // sphere
      p.x = -2 * std::cos(kPi * s);
      p.y = 2 * std::sin(kPi * s);
      break;
    case 4:  // one-part rotated hyperboloid: a line skew to the axis
      p.x = (s - 0.5) * 4;
      p.y = 2 * s;
      p.z = 2 * (s - 1);
      break;
    case 5:  // anuloid
      p.x = -std::cos(kTwoPi * s);
      p.y = std::sin(kTwoPi * s) + 2;
      break;
    case 6:  // rotated elipsoid
      p.x = -3 * std::cos(kPi * s);
      p.y = 2 * std::sin(kPi * s);
      break;
    case 7:  // rotated paraboloid
      p.x = 4 * s * s - 2;
      p.y = 2 * s;
      break;
    case 8:  // rotated function sinus
      p.x = (s - 0.5) * 4;
      p.y = 2 * (0.5 * std::sin(kFourPi * s) + 1);
      break;
    case 9:  // rotated Bezier curve
      return bezier_shape(t, 1.0, p);
  }
  return true;
}

// The animated profiles at the given phase: S and C swing between 1 and 2;
// false for kind 9 without a curve.
bool animated_shape(int kind, float t, double phase, ShapePoint& p) {
  const double s = t;
  const double S = (std::sin(phase) + 1) * 0.5 + 1;
  const double C = (std::cos(phase) + 1) * 0.5 + 1;
  switch (kind) {
    default:  // 1
      p.x = (s - 0.5) * 4;
      p.y = S;
      break;
    case 2:
      p.x = (s - 0.5) * 4;
      p.y = S * s;
      break;
    case 3:
      p.x = -S * std::cos(kPi * s);
      p.y = S * std::sin(kPi * s);
      break;
    case 4:
      p.x = (s - 0.5) * 4;
      p.y = C * s;
      p.z = S * (s - 1);
      break;
    case 5:  // its own factors, 0.5 .. 1.5
      p.x = -((std::sin(phase) + 2) * 0.5) * std::cos(kTwoPi * s);
      p.y = ((std::cos(phase) + 2) * 0.5) * std::sin(kTwoPi * s) + 2;
      break;
    case 6:
      p.x = -S * std::cos(kPi * s);
      p.y = C * std::sin(kPi * s);
      break;
    case 7:
      p.x = 4 * std::pow(s, std::sin(phase) + 2.5) - 2;
      p.y = S * s;
      break;
    case 8:  // a travelling wave
      p.x = (s - 0.5) * 4;
      p.y = 2 * (0.5 * std::sin(kFourPi * s - phase) + 1);
      break;
    case 9:  // the inner control points' y scaled by sin(phase) + 1
      return bezier_shape(t, std::sin(phase) + 1, p);
  }
  return true;
}

}  // namespace

void bezier_profile_point(int32_t count, const Vec3f* points, float t, Vec3f& out) {
  curve_point(count, points, t, 1.0, out);
}

bool curve_shape_point(int32_t count, const Vec3f* points, float t, Vec3f& out) {
  ShapePoint p;
  if (!curve_shape(count, points, t, 1.0, p)) return false;
  out = Vec3f{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
  return true;
}

bool shape_point(int32_t kind, bool animated, float phase, float t, Vec3f& out) {
  ShapePoint p;
  const bool shaped = animated ? animated_shape(kind, t, phase, p) : static_shape(kind, t, p);
  if (!shaped) return false;
  out = Vec3f{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
  return true;
}

void profile_point(float t, Vec3f& out) {
  out.z = 0.0f;
  const int kind = surface_kind >= 1 && surface_kind <= 9 ? surface_kind : 1;
  if (animation_on && t == 0.0f) step_phase();
  if (kind == 5 && t == 0.0f) glRotatef(-90.0f, 0.0f, 1.0f, 0.0f);  // anuloid axis onto z

  // Without a curve, x and y stay as the caller set them.
  shape_point(kind, animation_on, animation_phase, t, out);
}
