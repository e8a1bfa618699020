// Curve drawing on the recording GL: the strips, their vertex counts and end
// points, the construction lines and their colours, the colour left behind,
// and Bezier curves beyond the range of float Bernstein coefficients.
#include "modeler/curve_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/unit/modeler_gl_trace.h"

namespace {

// A colour no routine sets: shows whether the current colour was touched.
const Rgb probe = {0.25f, 0.5f, 0.75f};

class CurveDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_fake_gl();
    fake_gl.color = {probe[0], probe[1], probe[2], 1.0f};
  }
  Rgb colour_now() const { return {fake_gl.color[0], fake_gl.color[1], fake_gl.color[2]}; }
};

void expect_at(const TracedVertex& v, const Vec3f& p, double tolerance, const std::string& where) {
  EXPECT_NEAR(v.x, p.x, tolerance) << where;
  EXPECT_NEAR(v.y, p.y, tolerance) << where;
  EXPECT_NEAR(v.z, p.z, tolerance) << where;
}

void expect_exactly(const TracedVertex& v, const Vec3f& p, const std::string& where) {
  EXPECT_EQ(v.x, p.x) << where;
  EXPECT_EQ(v.y, p.y) << where;
  EXPECT_EQ(v.z, p.z) << where;
}

Vec3f add(const Vec3f& a, const Vec3f& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// The straight line from p0 to p1, drawn both as a two-point Bezier curve and
// as a Hermite segment whose tangents are the chord (which reproduces the
// line with uniform speed): the vertices sit at t = j / steps.
TEST_F(CurveDrawing, SegmentArgumentSetsStepsAndConstructionLines) {
  const Vec3f ends[2] = {{1.5f, -2.0f, 3.0f}, {7.5f, 4.0f, -9.0f}};
  const Vec3f chord = {6.0f, 6.0f, -12.0f};
  const Vec3f chord_tangents[2] = {chord, chord};

  struct Routine {
    const char* name;
    std::function<void(int)> draw;
  };
  const Routine routines[] = {
      {"bezier", [&](int segments) { draw_bezier_curve(2, ends, segments); }},
      {"hermite", [&](int segments) { draw_hermite_segment(ends, chord_tangents, segments); }},
  };
  struct Case {
    int segments;
    int steps;
    bool construction;
  };
  const Case cases[] = {{5, 5, false}, {1, 1, false}, {0, 3, false}, {-1, 1, true}, {-4, 4, true}};

  for (const Routine& routine : routines) {
    for (const Case& c : cases) {
      const std::string where = std::string(routine.name) + " segments " + std::to_string(c.segments);
      SetUp();
      routine.draw(c.segments);
      const std::vector<TracedPrimitive> prims = traced_primitives(probe);

      ASSERT_EQ(prims.size(), c.construction ? 2u : 1u) << where;
      const TracedPrimitive& strip = prims[0];
      EXPECT_EQ(strip.mode, static_cast<GLenum>(GL_LINE_STRIP)) << where;
      ASSERT_EQ(strip.vertices.size(), static_cast<size_t>(c.steps + 1)) << where;
      for (int j = 0; j <= c.steps; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(c.steps);
        const Vec3f expected = {ends[0].x + t * chord.x, ends[0].y + t * chord.y, ends[0].z + t * chord.z};
        expect_at(strip.vertices[j], expected, 1e-5, where + " vertex " + std::to_string(j));
        EXPECT_EQ(strip.vertices[j].colour, probe) << where << ": the curve takes the current colour";
      }
      expect_exactly(strip.vertices.front(), ends[0], where + " first");
      expect_exactly(strip.vertices.back(), ends[1], where + " last");

      if (c.construction) {
        const TracedPrimitive& lines = prims[1];
        if (std::string(routine.name) == "bezier") {
          EXPECT_EQ(lines.mode, static_cast<GLenum>(GL_LINE_STRIP)) << where;
          ASSERT_EQ(lines.vertices.size(), 2u) << where;
          expect_exactly(lines.vertices[0], ends[0], where + " polygon");
          expect_exactly(lines.vertices[1], ends[1], where + " polygon");
          for (const TracedVertex& v : lines.vertices) EXPECT_EQ(v.colour, blue) << where;
        } else {
          EXPECT_EQ(lines.mode, static_cast<GLenum>(GL_LINES)) << where;
          ASSERT_EQ(lines.vertices.size(), 6u) << where;
          const Vec3f expected[6] = {ends[0], ends[1], ends[0], add(ends[0], chord), ends[1], add(ends[1], chord)};
          const Rgb colours[6] = {blue, blue, red, red, red, red};
          for (int i = 0; i < 6; ++i) {
            expect_exactly(lines.vertices[i], expected[i], where + " construction " + std::to_string(i));
            EXPECT_EQ(lines.vertices[i].colour, colours[i]) << where << " construction " << i;
          }
        }
      }
      EXPECT_EQ(colour_now(), c.construction ? white : probe) << where;
      EXPECT_EQ(gl_count("glEnable") + gl_count("glDisable"), 0) << where;
      EXPECT_FALSE(fake_gl.inside_begin) << where;
    }
  }
}

TEST_F(CurveDrawing, FewerThanTwoPointsDrawNothingAtAll) {
  const Vec3f one[1] = {{3.0f, 4.0f, 5.0f}};
  const std::function<void()> calls[] = {
      [] { draw_bezier_curve(0, nullptr, -10); },
      [&] { draw_bezier_curve(1, one, -10); },
      [] { draw_hermite_chain(0, nullptr, nullptr, -10); },
      [&] { draw_hermite_chain(1, one, one, -10); },
  };
  for (const auto& call : calls) {
    SetUp();
    call();
    EXPECT_TRUE(fake_gl.calls.empty()) << fake_gl.calls.front().name;
  }
}

TEST_F(CurveDrawing, ThreePointBezierPassesQuarterWeightedMidpoint) {
  const Vec3f points[3] = {{0.0f, 0.0f, 0.0f}, {4.0f, 8.0f, -2.0f}, {8.0f, 0.0f, 6.0f}};
  draw_bezier_curve(3, points, 2);
  const std::vector<TracedPrimitive> prims = traced_primitives(probe);
  ASSERT_EQ(prims.size(), 1u);
  ASSERT_EQ(prims[0].vertices.size(), 3u);
  // (P0 + 2 P1 + P2) / 4, z included.
  expect_exactly(prims[0].vertices[1], {4.0f, 4.0f, 0.5f}, "t = 0.5");
}

TEST_F(CurveDrawing, HermiteWeights) {
  // x = t, y = t^3, z = 2t is a cubic Hermite segment: P0 (0,0,0), P1
  // (1,1,2), T0 (1,0,2), T1 (1,3,2). The strip must trace it exactly.
  {
    const Vec3f ends[2] = {{0, 0, 0}, {1, 1, 2}};
    const Vec3f tangents[2] = {{1, 0, 2}, {1, 3, 2}};
    draw_hermite_segment(ends, tangents, 4);
    const std::vector<TracedPrimitive> prims = traced_primitives(probe);
    ASSERT_EQ(prims.size(), 1u);
    ASSERT_EQ(prims[0].vertices.size(), 5u);
    for (int i = 0; i <= 4; ++i) {
      const float t = i / 4.0f;
      expect_at(prims[0].vertices[i], {t, t * t * t, 2 * t}, 1e-6, "cubic at " + std::to_string(t));
    }
  }
  // At t = 0.5 any segment is at (P0 + P1) / 2 + (T0 - T1) / 8.
  {
    SetUp();
    const Vec3f ends[2] = {{-3.25f, 10.5f, 0.75f}, {12.0f, -6.5f, 4.25f}};
    const Vec3f tangents[2] = {{40.0f, 8.0f, -16.0f}, {-24.0f, 32.0f, 4.0f}};
    draw_hermite_segment(ends, tangents, 2);
    const std::vector<TracedPrimitive> prims = traced_primitives(probe);
    ASSERT_EQ(prims.size(), 1u);
    ASSERT_EQ(prims[0].vertices.size(), 3u);
    const Vec3f mid = {(ends[0].x + ends[1].x) / 2 + (tangents[0].x - tangents[1].x) / 8,
                       (ends[0].y + ends[1].y) / 2 + (tangents[0].y - tangents[1].y) / 8,
                       (ends[0].z + ends[1].z) / 2 + (tangents[0].z - tangents[1].z) / 8};
    expect_at(prims[0].vertices[1], mid, 1e-5, "t = 0.5");
    expect_exactly(prims[0].vertices[0], ends[0], "t = 0");
    expect_exactly(prims[0].vertices[2], ends[1], "t = 1");
  }
}

TEST_F(CurveDrawing, ChainDrawsOneSegmentPerNeighbourPair) {
  const Vec3f points[3] = {{0, 0, 0}, {100, 50, 0}, {200, 0, 10}};
  const Vec3f tangents[3] = {{30, 60, 0}, {40, -5, 1}, {10, -70, 0}};

  // Negative argument: two strips, and per segment a blue chord and two red
  // tangent lines, so the middle point's tangent line is drawn twice.
  draw_hermite_chain(3, points, tangents, -3);
  std::vector<TracedPrimitive> prims = traced_primitives(probe);
  ASSERT_EQ(prims.size(), 4u);
  int blue_chords = 0, red_tangents = 0, middle_tangents = 0;
  for (int s = 0; s < 2; ++s) {
    const TracedPrimitive& strip = prims[2 * s];
    EXPECT_EQ(strip.mode, static_cast<GLenum>(GL_LINE_STRIP));
    ASSERT_EQ(strip.vertices.size(), 4u);
    expect_exactly(strip.vertices.front(), points[s], "segment start");
    expect_exactly(strip.vertices.back(), points[s + 1], "segment end");
    const TracedPrimitive& lines = prims[2 * s + 1];
    ASSERT_EQ(lines.mode, static_cast<GLenum>(GL_LINES));
    ASSERT_EQ(lines.vertices.size() % 2, 0u);
    for (size_t i = 0; i < lines.vertices.size(); i += 2) {
      const TracedVertex& a = lines.vertices[i];
      const TracedVertex& b = lines.vertices[i + 1];
      ASSERT_EQ(a.colour, b.colour);
      if (a.colour == blue) ++blue_chords;
      if (a.colour == red) {
        ++red_tangents;
        const Vec3f tip = add(points[1], tangents[1]);
        if (a.x == points[1].x && a.y == points[1].y && b.x == tip.x && b.y == tip.y && b.z == tip.z) ++middle_tangents;
      }
    }
  }
  EXPECT_EQ(blue_chords, 2);
  EXPECT_EQ(red_tangents, 4);
  EXPECT_EQ(middle_tangents, 2);
  EXPECT_EQ(colour_now(), white);

  // A zero argument reaches every segment unchanged: 3 steps each, no lines.
  SetUp();
  draw_hermite_chain(3, points, tangents, 0);
  prims = traced_primitives(probe);
  ASSERT_EQ(prims.size(), 2u);
  for (const TracedPrimitive& strip : prims) EXPECT_EQ(strip.vertices.size(), 4u);
  EXPECT_EQ(colour_now(), probe);
}

// The Bezier curve by its Bernstein form in long double, whose range holds
// the binomial coefficients of any count used here.
Vec3f reference_bezier(const std::vector<Vec3f>& points, float t) {
  const int degree = static_cast<int>(points.size()) - 1;
  long double x = 0, y = 0, z = 0, binomial = 1;
  for (int k = 0; k <= degree; ++k) {
    const long double w = binomial * std::pow(static_cast<long double>(t), k) *
                          std::pow(1.0L - static_cast<long double>(t), degree - k);
    x += w * points[k].x;
    y += w * points[k].y;
    z += w * points[k].z;
    binomial = binomial * (degree - k) / (k + 1);
  }
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

// Control points on an arc, in convex position and counter-clockwise; the
// curve must stay inside the polygon they span. 132 is the last count whose
// float coefficients are finite; from 133 on they overflow.
TEST_F(CurveDrawing, BezierOfManyPointsIsFiniteInsideTheHullAndTrue) {
  for (int count : {2, 5, 40, 131, 132, 133, 134, 171, 172, 400, 1000}) {
    const std::string where = "count " + std::to_string(count);
    std::vector<Vec3f> points(count);
    for (int i = 0; i < count; ++i) {
      const double angle = 0.1 * M_PI + 0.8 * M_PI * i / (count - 1);
      points[i] = {static_cast<float>(400 + 300 * std::cos(angle)), static_cast<float>(100 + 300 * std::sin(angle)),
                   static_cast<float>(0.37 * (i % 7))};
    }
    SetUp();
    draw_bezier_curve(count, points.data(), 100);
    const std::vector<TracedPrimitive> prims = traced_primitives(probe);
    ASSERT_EQ(prims.size(), 1u) << where;
    const std::vector<TracedVertex>& strip = prims[0].vertices;
    ASSERT_EQ(strip.size(), 101u) << where;
    expect_exactly(strip.front(), points.front(), where + " first");
    expect_exactly(strip.back(), points.back(), where + " last");

    for (int j = 0; j <= 100; ++j) {
      const TracedVertex& v = strip[j];
      ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << where << " vertex " << j;
      for (int i = 0; i < count; ++i) {
        const Vec3f& a = points[i];
        const Vec3f& b = points[(i + 1) % count];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        const double inside = ((b.x - a.x) * (v.y - a.y) - (b.y - a.y) * (v.x - a.x)) / length;
        ASSERT_GE(inside, -1e-3) << where << " vertex " << j << " outside edge " << i;
      }
      EXPECT_GE(v.z, -1e-6) << where;
      EXPECT_LE(v.z, 0.37 * 6 + 1e-6) << where;
      expect_at(v, reference_bezier(points, j / 100.0f), 2e-3, where + " vertex " + std::to_string(j));
    }
  }
}

}  // namespace
