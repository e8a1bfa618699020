// The Bezier point by Bernstein weights relative to the largest (see
// bezier.h).
//
// With n = count - 1 and u = 1 - t the weights b_i = C(n, i) t^i u^(n-i)
// follow each other by b_(i+1) / b_i = (n - i) t / ((i + 1) u). The largest
// is at m = floor((n + 1) t) (clamped to 0 .. n), and every step away from
// m, up or down, multiplies by a factor of at most 1 that shrinks with each
// further step. So the weights are built outwards from w_m = 1, stay at most
// 1 and only fade; once one underflows to 0, so does the rest of its side,
// which is skipped. Their sum (at least 1) is the factor 1 / b_m that the
// true weights, which sum to 1, were scaled by. Each weight carries one
// rounding per step from m, about n * 1.1e-16 relative at worst. No weight is
// dropped while it is above 0, so even a point whose inner weights count for
// nothing (inner_y_scale 0, the ends far away) keeps its relative accuracy.
#include "surface/bezier.h"

namespace {

struct Sum {
  double weight = 0, x = 0, y = 0, z = 0;
  void add(double w, const Vec3f& p, double py) {
    weight += w;
    x += w * p.x;
    y += w * py;
    z += w * p.z;
  }
};

}  // namespace

void bezier_point(int count, const Vec3f* points, double t, double inner_y_scale, double out[3]) {
  const int n = count - 1;
  const double u = 1.0 - t;
  auto y_of = [&](int i) { return i > 0 && i < n ? points[i].y * inner_y_scale : static_cast<double>(points[i].y); };

  int m = static_cast<int>((n + 1) * t);
  if (m > n) m = n;
  if (m < 0) m = 0;

  Sum sum;
  sum.add(1.0, points[m], y_of(m));
  // Upwards: at t = 1 the largest weight is the last and there is no step.
  double w = 1.0;
  for (int i = m; i < n && w > 0.0; ++i) {
    w *= ((n - i) * t) / ((i + 1) * u);
    sum.add(w, points[i + 1], y_of(i + 1));
  }
  // Downwards: at t = 0 the largest weight is the first and there is no step.
  w = 1.0;
  for (int i = m; i > 0 && w > 0.0; --i) {
    w *= (i * u) / ((n - i + 1) * t);
    sum.add(w, points[i - 1], y_of(i - 1));
  }
  out[0] = sum.x / sum.weight;
  out[1] = sum.y / sum.weight;
  out[2] = sum.z / sum.weight;
}
