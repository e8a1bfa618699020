// The long-curve Bezier evaluation against de Casteljau's construction in
// double, which is quadratic in the count but a sequence of convex
// combinations, and so a trustworthy reference for any count.
#include "surface/bezier.h"
#include "tests/unit/fixed_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

void de_casteljau(const std::vector<Vec3f>& points, double t, double inner_y_scale, double out[3]) {
  const size_t count = points.size();
  std::vector<double> work(3 * count);
  for (size_t i = 0; i < count; ++i) {
    work[3 * i] = points[i].x;
    work[3 * i + 1] = points[i].y * (i > 0 && i + 1 < count ? inner_y_scale : 1.0);
    work[3 * i + 2] = points[i].z;
  }
  for (size_t level = count - 1; level > 0; --level) {
    for (size_t i = 0; i < 3 * level; ++i) work[i] = (1.0 - t) * work[i] + t * work[i + 3];
  }
  std::copy(work.begin(), work.begin() + 3, out);
}

// Control points in a box away from 0 (so that a relative error means
// something in every coordinate), in no particular order.
std::vector<Vec3f> wandering_points(int count) {
  std::vector<Vec3f> points(static_cast<size_t>(count));
  FixedRandom random(2024u);
  for (Vec3f& p : points) p = Vec3f{1.0f + random.next(), 2.0f + 3.0f * random.next(), 0.5f + random.next()};
  return points;
}

// t on a grid, a few of the float steps the program uses, and values next to
// the ends where one weight dominates and the others underflow.
std::vector<double> parameters() {
  std::vector<double> ts;
  for (int i = 0; i <= 16; ++i) ts.push_back(i / 16.0);
  for (int i : {1, 33, 99}) ts.push_back(static_cast<float>(i) / 100.0f);
  for (double e : {1e-300, 1e-12, 1e-6, 1e-3}) {
    ts.push_back(e);
    ts.push_back(1.0 - e);
  }
  return ts;
}

TEST(LongBezier, AgreesWithDeCasteljauToOnePartInABillion) {
  for (int count : {133, 200, 500, 1000, 5000}) {
    const std::vector<Vec3f> points = wandering_points(count);
    for (double scale : {1.0, 0.0}) {  // the drawing, and the flattened profile
      for (double t : parameters()) {
        double got[3], want[3];
        bezier_point(count, points.data(), t, scale, got);
        de_casteljau(points, t, scale, want);
        const std::string where = std::to_string(count) + " points, scale " + std::to_string(scale) + ", t " +
                                  std::to_string(t);
        for (int c = 0; c < 3; ++c) {
          ASSERT_TRUE(std::isfinite(got[c])) << where;
          // Below the smallest normal double the reference underflows
          // itself; there only that much is asked.
          EXPECT_LE(std::fabs(got[c] - want[c]), 1e-9 * std::fabs(want[c]) + std::numeric_limits<double>::min())
              << where << ", coordinate " << c;
        }
      }
    }
  }
}

TEST(LongBezier, EndsAreTheEndPointsExactlyAndTheCurveStaysInTheBox) {
  for (int count : {1, 2, 133, 5000, 100000}) {
    const std::vector<Vec3f> points = wandering_points(count);
    double out[3];
    bezier_point(count, points.data(), 0.0, 1.0, out);
    EXPECT_EQ(out[0], points.front().x);
    EXPECT_EQ(out[1], points.front().y);
    EXPECT_EQ(out[2], points.front().z);
    bezier_point(count, points.data(), 1.0, 1.0, out);
    EXPECT_EQ(out[0], points.back().x);
    EXPECT_EQ(out[1], points.back().y);
    EXPECT_EQ(out[2], points.back().z);
    // Every point in the box the control points span (1..2, 2..5, 0.5..1.5).
    for (int i = 0; i <= 256; ++i) {
      bezier_point(count, points.data(), i / 256.0, 1.0, out);
      EXPECT_TRUE(out[0] >= 1.0 && out[0] <= 2.0) << count << " points, t " << i / 256.0 << ": " << out[0];
      EXPECT_TRUE(out[1] >= 2.0 && out[1] <= 5.0) << count << " points, t " << i / 256.0 << ": " << out[1];
      EXPECT_TRUE(out[2] >= 0.5 && out[2] <= 1.5) << count << " points, t " << i / 256.0 << ": " << out[2];
    }
  }
}

}  // namespace
