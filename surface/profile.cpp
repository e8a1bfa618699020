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
// step of zero, so the phase never sees an infinity.
void step_phase() {
  const double fps = frames_per_second;
  if (!(fps > 0.0) || std::isinf(fps)) return;
  animation_phase = static_cast<float>(animation_phase + 2.0 / fps);
  if (animation_phase > kTwoPi) animation_phase = 0.0f;
}

}  // namespace

void bezier_profile_point(int32_t count, const Vec3f* points, float t, Vec3f& out) {
  curve_point(count, points, t, 1.0, out);
}

void profile_point(float t, Vec3f& out) {
  out.z = 0.0f;
  const int kind = surface_kind >= 1 && surface_kind <= 9 ? surface_kind : 1;
  if (animation_on && t == 0.0f) step_phase();
  if (kind == 5 && t == 0.0f) glRotatef(-90.0f, 0.0f, 1.0f, 0.0f);  // anuloid axis onto z

  const double s = t;
  double x = 0, y = 0, z = 0;
  if (!animation_on) {
    switch (kind) {
      default:  // 1: cylinder
        x = (s - 0.5) * 4;
        y = 2;
        break;
      case 2:  // cone
        x = (s - 0.5) * 4;
        y = 2 * s;
        break;
      case 3:  // sphere
        x = -2 * std::cos(kPi * s);
        y = 2 * std::sin(kPi * s);
        break;
      case 4:  // one-part rotated hyperboloid: a line skew to the axis
        x = (s - 0.5) * 4;
        y = 2 * s;
        z = 2 * (s - 1);
        break;
      case 5:  // anuloid
        x = -std::cos(kTwoPi * s);
        y = std::sin(kTwoPi * s) + 2;
        break;
      case 6:  // rotated elipsoid
        x = -3 * std::cos(kPi * s);
        y = 2 * std::sin(kPi * s);
        break;
      case 7:  // rotated paraboloid
        x = 4 * s * s - 2;
        y = 2 * s;
        break;
      case 8:  // rotated function sinus
        x = (s - 0.5) * 4;
        y = 2 * (0.5 * std::sin(kFourPi * s) + 1);
        break;
      case 9: {  // rotated Bezier curve
        // Without a curve, x and y stay as the caller set them.
        Vec3f b{};
        if (!curve_point(profile_point_count, profile_points, t, 1.0, b)) return;
        x = b.x * 4.0 - 2;
        y = b.y * 4.0;
        break;
      }
    }
  } else {
    const double phase = animation_phase;
    const double S = (std::sin(phase) + 1) * 0.5 + 1;
    const double C = (std::cos(phase) + 1) * 0.5 + 1;
    switch (kind) {
      default:  // 1
        x = (s - 0.5) * 4;
        y = S;
        break;
      case 2:
        x = (s - 0.5) * 4;
        y = S * s;
        break;
      case 3:
        x = -S * std::cos(kPi * s);
        y = S * std::sin(kPi * s);
        break;
      case 4:
        x = (s - 0.5) * 4;
        y = C * s;
        z = S * (s - 1);
        break;
      case 5:  // its own factors, 0.5 .. 1.5
        x = -((std::sin(phase) + 2) * 0.5) * std::cos(kTwoPi * s);
        y = ((std::cos(phase) + 2) * 0.5) * std::sin(kTwoPi * s) + 2;
        break;
      case 6:
        x = -S * std::cos(kPi * s);
        y = C * std::sin(kPi * s);
        break;
      case 7:
        x = 4 * std::pow(s, std::sin(phase) + 2.5) - 2;
        y = S * s;
        break;
      case 8:  // a travelling wave
        x = (s - 0.5) * 4;
        y = 2 * (0.5 * std::sin(kFourPi * s - phase) + 1);
        break;
      case 9: {  // the inner control points' y scaled by sin(phase) + 1
        Vec3f b{};
        if (!curve_point(profile_point_count, profile_points, t, std::sin(phase) + 1, b)) return;
        x = b.x * 4.0 - 2;
        y = b.y * 4.0;
        break;
      }
    }
  }
  out = Vec3f{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}
