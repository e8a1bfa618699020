// Profile curves: the static and animated formulas, the phase step and the
// anuloid's turn on the first sample, and the Bezier evaluation.
#include "surface/profile.h"
#include "tests/unit/fixed_random.h"
#include "tests/unit/profile_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "render/frame_timer.h"
#include "tests/fakes/fake_gl.h"
#include "viewer/viewer_frame.h"

namespace {

// The phases where the sine is 1 and -1. The animated kind 9 curve scales its inner heights by
// sin(phase) + 1, so they double at the first and drop to zero at the second.
const float kHalfPi = 1.5707964f;
const float kThreeHalvesPi = 4.712389f;

// ProfileStateTest::SetUp resets the kind, the animation flags, the phase, the rate and the
// control points before each test, so a test may leave these globals changed.
class ProfileTest : public ProfileStateTest {
 protected:
  // Leaves surface_kind set to the given kind. With animation on and not held, a sample at t = 0
  // also steps animation_phase, so a test that needs a certain phase sets it again after such a
  // call.
  static Vec3f sample(int kind, float t) {
    surface_kind = kind;
    Vec3f out{};
    profile_point(t, out);
    return out;
  }
};

void expect_near(const Vec3f& got, const Vec3f& want, double tolerance = 2e-6) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

// Points spread over [0, 1] x [0, 1] without pattern (a fixed LCG).
std::vector<Vec3f> scattered_points(int count) {
  std::vector<Vec3f> points(static_cast<size_t>(count));
  // The fixed seed gives the same sequence on each call, three draws to a point, so a longer list
  // begins with the points of a shorter one.
  FixedRandom random(12345u);
  for (Vec3f& p : points) {
    p.x = random.next();
    p.y = random.next();
    p.z = random.next() * 1e30f;  // never read
  }
  return points;
}

// One row of the formula table. The phase matters only in animated rows; the static ones leave it
// at 0.
struct FormulaCase {
  int kind;
  bool animated;
  float phase;
  float t;
  Vec3f expected;
};

TEST_F(ProfileTest, FormulasOfEveryKindInBothForms) {
  // The rows can be checked by hand. Kind 8 fits y = 2 + sin(4 pi t - phase): at t = 0.125 the
  // static sine is 1 and y is 3, and with the phase a quarter turn on the sine is 0 and y is 2.
  const FormulaCase cases[] = {
      // static
      {1, false, 0, 0.0f, {-2, 2, 0}},
      {1, false, 0, 1.0f, {2, 2, 0}},
      {0, false, 0, 0.25f, {-1, 2, 0}},  // outside 1..9: kind 1
      {10, false, 0, 0.25f, {-1, 2, 0}},
      {-1, false, 0, 0.25f, {-1, 2, 0}},
      {2, false, 0, 0.5f, {0, 1, 0}},
      {2, false, 0, 1.0f, {2, 2, 0}},
      {3, false, 0, 0.0f, {-2, 0, 0}},
      {3, false, 0, 0.5f, {0, 2, 0}},
      {3, false, 0, 1.0f, {2, 0, 0}},
      {4, false, 0, 0.0f, {-2, 0, -2}},
      {4, false, 0, 0.5f, {0, 1, -1}},
      {4, false, 0, 1.0f, {2, 2, 0}},
      {5, false, 0, 0.0f, {-1, 2, 0}},
      {5, false, 0, 0.25f, {0, 3, 0}},
      {5, false, 0, 0.5f, {1, 2, 0}},
      {6, false, 0, 0.0f, {-3, 0, 0}},
      {6, false, 0, 0.5f, {0, 2, 0}},
      {7, false, 0, 0.0f, {-2, 0, 0}},
      {7, false, 0, 0.5f, {-1, 1, 0}},
      {7, false, 0, 1.0f, {2, 2, 0}},
      {8, false, 0, 0.0f, {-2, 2, 0}},
      {8, false, 0, 0.125f, {-1.5f, 3, 0}},
      {8, false, 0, 0.375f, {-0.5f, 1, 0}},
      {9, false, 0, 0.0f, {-2, 0, 0}},  // default arch: x = 4t - 2, y = 8t(1 - t)
      {9, false, 0, 0.25f, {-1, 1.5f, 0}},
      {9, false, 0, 0.5f, {0, 2, 0}},
      {9, false, 0, 1.0f, {2, 0, 0}},
      // animated; at phase 0: S = 1.5, C = 2, kind 5 factors 1 and 1.5
      {1, true, 0, 0.25f, {-1, 1.5f, 0}},
      {0, true, 0, 0.25f, {-1, 1.5f, 0}},
      {10, true, 0, 0.25f, {-1, 1.5f, 0}},
      {-1, true, 0, 0.25f, {-1, 1.5f, 0}},
      {2, true, 0, 0.5f, {0, 0.75f, 0}},
      {3, true, 0, 0.0f, {-1.5f, 0, 0}},
      {3, true, 0, 0.5f, {0, 1.5f, 0}},
      {4, true, 0, 0.5f, {0, 1, -0.75f}},
      {4, true, 0, 0.0f, {-2, 0, -1.5f}},
      {5, true, 0, 0.0f, {-1, 2, 0}},
      {5, true, 0, 0.25f, {0, 3.5f, 0}},
      {5, true, kHalfPi, 0.5f, {1.5f, 2, 0}},
      {6, true, 0, 0.0f, {-1.5f, 0, 0}},
      {6, true, 0, 0.5f, {0, 2, 0}},
      {7, true, 0, 0.25f, {-1.875f, 0.375f, 0}},  // 4 * 0.25^2.5 - 2
      {7, true, kHalfPi, 0.5f, {-1.6464466f, 1, 0}},  // 4 * 0.5^3.5 - 2, S = 2
      {8, true, kHalfPi, 0.0f, {-2, 1, 0}},       // the wave moved by a quarter
      {8, true, kHalfPi, 0.125f, {-1.5f, 2, 0}},
      {9, true, kHalfPi, 0.5f, {0, 4, 0}},        // inner y doubled
      {9, true, kThreeHalvesPi, 0.5f, {0, 0, 0}}, // inner y zero: on the axis
  };
  // An infinite rate makes the t = 0 phase step zero, so each case sees its
  // own phase.
  frames_per_second = std::numeric_limits<float>::infinity();
  for (const FormulaCase& c : cases) {
    animation_on = c.animated;
    animation_phase = c.phase;
    // A failure inside expect_near is reported at the helper's own lines, so the trace is what
    // tells which row of the table it came from.
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << (c.animated ? " animated" : " static")
                                      << " phase " << c.phase << " t " << c.t);
    expect_near(sample(c.kind, c.t), c.expected);
    // Compared exactly: a step of 2 / infinity is 0, and samples past t = 0 take no step at all.
    EXPECT_EQ(animation_phase, c.phase);
  }
}

// The static kind 4 profile is a straight line from (-2, 0, -2) to (2, 2, 0), skew to the x axis.
// Its distance from that axis is 2 at both ends and sqrt(2) at (0, 1, -1), which gives the surface
// its waist.
TEST_F(ProfileTest, HyperboloidIsClosestToTheAxisAtTheMiddle) {
  double closest = 1e9;
  int closest_at = -1;
  for (int i = 0; i <= 100; ++i) {
    Vec3f p = sample(4, static_cast<float>(i) / 100.0f);
    double distance = std::hypot(p.y, p.z);
    // The strict comparison keeps the first minimum. The neighbour at t = 0.49 is at hypot(0.98,
    // 1.02), about 1.4145 against 1.4142, a gap far wider than float rounding.
    if (distance < closest) {
      closest = distance;
      closest_at = i;
    }
  }
  EXPECT_EQ(closest_at, 50);
  EXPECT_NEAR(closest, std::sqrt(2.0), 1e-6);
}

TEST_F(ProfileTest, AnimationOfKinds1To3IsStaticWhenTheSineIsOne) {
  for (int kind = 1; kind <= 3; ++kind) {
    // Starts at 1 because an animated sample at t = 0 would step the phase away from the quarter
    // turn, where the animated height of 1.5 at phase 0 has grown to the static 2.
    for (int i = 1; i <= 10; ++i) {
      const float t = static_cast<float>(i) / 10.0f;
      animation_on = false;
      const Vec3f still = sample(kind, t);
      animation_on = true;
      animation_phase = kHalfPi;
      expect_near(sample(kind, t), still, 1e-6);
    }
  }
}

// Control heights 0, 1, 0 give 2t(1 - t), and the profile scales heights by 4, hence 8t(1 - t)
// with its top of 2 at t = 0.5. The evenly spaced x values 0, 0.5, 1 give t itself, mapped to 4t -
// 2.
TEST_F(ProfileTest, DefaultBezierArchIsAParabola) {
  for (int i = 0; i <= 20; ++i) {
    const float t = static_cast<float>(i) / 20.0f;
    const Vec3f p = sample(9, t);
    EXPECT_NEAR(p.x, 4.0 * t - 2, 2e-6) << t;
    EXPECT_NEAR(p.y, 8.0 * t * (1 - t), 2e-6) << t;
    EXPECT_EQ(p.z, 0.0f);
  }
}

TEST_F(ProfileTest, AnimatedBezierScalesTheInnerHeightsOnly) {
  animation_on = true;
  // A copy to compare with at the end: the animation may scale heights only while evaluating. If
  // it wrote them back to profile_points, the factor would pile up from sample to sample.
  const std::vector<Vec3f> before(profile_points, profile_points + profile_point_count);
  for (float phase : {0.0f, 0.5f, kHalfPi, 3.0f, kThreeHalvesPi, 6.0f}) {
    const double f = std::sin(static_cast<double>(phase)) + 1;
    // Both ends are left out, so no sample here steps the phase.
    for (int i = 1; i < 20; ++i) {
      const float t = static_cast<float>(i) / 20.0f;
      animation_phase = phase;
      const Vec3f p = sample(9, t);
      EXPECT_NEAR(p.x, 4.0 * t - 2, 2e-6);
      EXPECT_NEAR(p.y, 8.0 * t * (1 - t) * f, 4e-6) << "phase " << phase << " t " << t;
      EXPECT_EQ(p.z, 0.0f);
    }
  }
  ASSERT_EQ(profile_point_count, 3);
  EXPECT_EQ(std::memcmp(before.data(), profile_points, sizeof(Vec3f) * 3), 0);
}

TEST_F(ProfileTest, AnimatedBezierKeepsTheEndPoints) {
  // Ends at heights 0.5 and 0.25, inner points at 1; on both sides of 132.
  for (int count : {3, 200}) {
    std::vector<Vec3f> points(static_cast<size_t>(count), Vec3f{0.5f, 1.0f, 0.0f});
    points.front() = Vec3f{0.0f, 0.5f, 0.0f};
    points.back() = Vec3f{1.0f, 0.25f, 0.0f};
    install(points);
    animation_on = true;
    animation_phase = kHalfPi;  // inner heights doubled
    // The last height 0.25 times 4 is 1. Had the end point been scaled like the inner ones, this
    // would be 2, and the first end below would be 4 instead of 2.
    EXPECT_NEAR(sample(9, 1.0f).y, 1.0, 1e-6) << count;
    animation_phase = kHalfPi;
    EXPECT_NEAR(sample(9, 0.0f).y, 2.0, 1e-6) << count;
    // With three points the weights at t = 0.5 are 0.25, 0.5 and 0.25, so the height is 4 * (0.125
    // + 1 + 0.0625) = 4.75. With 200 points the two ends weigh 2^-199 each, which is nothing in a
    // float, and the doubled inner height 2 times 4 gives 8.
    const double middle = count == 3 ? 4 * (0.25 * 0.5 + 0.5 * 2.0 + 0.25 * 0.25) : 8.0;
    animation_phase = kHalfPi;  // undo the step of the t = 0 sample
    EXPECT_NEAR(sample(9, 0.5f).y, middle, 1e-5) << count;
  }
}

// The exponent in 4 * t^p - 2 moves with the phase, 2.5 at phase 0 and 3.5 at a quarter turn, but
// 0 and 1 are unchanged by a positive power. The ends are therefore exact and need no tolerance.
TEST_F(ProfileTest, AnimatedParaboloidKeepsItsEnds) {
  animation_on = true;
  frames_per_second = std::numeric_limits<float>::infinity();
  for (float phase : {0.0f, 1.0f, kHalfPi, 3.0f, kThreeHalvesPi, 6.2f}) {
    animation_phase = phase;
    EXPECT_EQ(sample(7, 0.0f).x, -2.0f) << phase;
    EXPECT_EQ(sample(7, 1.0f).x, 2.0f) << phase;
  }
}

TEST_F(ProfileTest, PhaseStepsOnlyOnTheFirstSampleWithAnimationOn) {
  // The step is 2 / frames_per_second. With a rate of 4 the phases 1, 1.5 and 2 are exact floats
  // and can be compared with EXPECT_EQ.
  frames_per_second = 4.0f;  // a step of 0.5
  animation_on = true;
  for (int kind = 0; kind <= 9; ++kind) {
    animation_phase = 1.0f;
    sample(kind, 0.0f);
    EXPECT_EQ(animation_phase, 1.5f) << kind;
    sample(kind, 0.0f);
    EXPECT_EQ(animation_phase, 2.0f) << kind;
    // The tiny 1e-7 shows that the step depends on t being exactly zero, not merely close to it.
    for (float t : {1e-7f, 0.05f, 0.5f, 1.0f}) sample(kind, t);
    EXPECT_EQ(animation_phase, 2.0f) << kind;
  }
  animation_on = false;
  for (int kind = 0; kind <= 9; ++kind) {
    sample(kind, 0.0f);
    sample(kind, 0.5f);
  }
  // Still the value the animated loop left behind: with animation off even the t = 0 samples do
  // not move the phase.
  EXPECT_EQ(animation_phase, 2.0f);
}

TEST_F(ProfileTest, AHeldPhaseDoesNotStepAndIsDrawnAsItIs) {
  frames_per_second = 4.0f;  // a step of 0.5 if it were not held
  animation_on = true;
  // Not cleared here, since SetUp resets it for the next test.
  animation_phase_held = true;
  animation_phase = kHalfPi;
  for (int kind = 1; kind <= 9; ++kind) {
    sample(kind, 0.0f);
    EXPECT_EQ(animation_phase, kHalfPi) << kind;
  }
  // A phase that had stepped by 0.5 first would give y = 2 - cos(0.5), about 1.12, well outside
  // the tolerance.
  expect_near(sample(8, 0.0f), {-2, 1, 0});  // the wave moved by exactly a quarter
}

// The reset is a strict comparison with the float 6.2831855. Floats there lie about 4.8e-7 apart,
// so a step of 2 / 1e9 = 2e-9 rounds away, while 2 / 1e6 = 2e-6 moves about four floats up and
// triggers the reset.
TEST_F(ProfileTest, PhaseFallsBackToZeroOnlyWhenPastTwoPi) {
  struct Case {
    float start;
    float rate;
    float expected;
  } cases[] = {
      {6.2831855f - 0.5f, 4.0f, 6.2831855f},  // lands exactly on it: stays
      {6.2831855f, 1e9f, 6.2831855f},         // too small a step to leave it
      {6.0f, 2.0f, 0.0f},                     // 7 > 6.2831855: reset, excess dropped
      {6.2831855f, 1e6f, 0.0f},               // a few floats above it
  };
  animation_on = true;
  for (const Case& c : cases) {
    animation_phase = c.start;
    frames_per_second = c.rate;
    sample(1, 0.0f);
    EXPECT_EQ(animation_phase, c.expected) << c.start << " + 2/" << c.rate;
  }
}

TEST_F(ProfileTest, RateOfZeroOrInfinityIsAStepOfZero) {
  animation_on = true;
  // A plain 2 / 0 would be infinite, and the sine of an infinite phase is NaN. The rate of zero
  // therefore has to count as no step, which the finite check on the point confirms as well.
  for (float rate : {0.0f, std::numeric_limits<float>::infinity()}) {
    for (int kind = 1; kind <= 9; ++kind) {
      animation_phase = 1.25f;
      frames_per_second = rate;
      const Vec3f p = sample(kind, 0.0f);
      EXPECT_EQ(animation_phase, 1.25f) << "rate " << rate << " kind " << kind;
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
  }
}

// profile_point itself issues the turn of -90 degrees about the y axis, so it happens once per
// pass along the profile, at its t = 0 sample. A second turn within a pass would rotate the
// surface further.
TEST_F(ProfileTest, OnlyTheAnuloidsFirstSampleTurnsTheMatrix) {
  for (bool animated : {false, true}) {
    animation_on = animated;
    for (int kind = -1; kind <= 10; ++kind) {
      for (float t : {0.0f, 0.5f, 1.0f}) {
        // Clears the record before each sample, so that the calls counted below come from this one
        // alone.
        reset_fake_gl();
        sample(kind, t);
        SCOPED_TRACE(::testing::Message() << "kind " << kind << " t " << t << " animated " << animated);
        if (kind == 5 && t == 0.0f) {
          ASSERT_EQ(fake_gl.calls.size(), 1u);
          EXPECT_EQ(fake_gl.calls[0].name, "glRotatef");
          EXPECT_EQ(fake_gl.calls[0].args, (std::vector<double>{-90, 0, 1, 0}));
        } else {
          EXPECT_TRUE(fake_gl.calls.empty());
        }
      }
    }
  }
}

TEST_F(ProfileTest, BezierKindWithoutACurveWritesOnlyZ) {
  for (int count : {0, 1}) {
    install(std::vector<Vec3f>(static_cast<size_t>(count), Vec3f{0.5f, 0.5f, 0.5f}));
    for (bool animated : {false, true}) {
      animation_on = animated;
      surface_kind = 9;
      // Marker values instead of sample(), which would start from zeros. They also show that the
      // scaling is skipped: 4x - 2 applied to an untouched 7 would give 26.
      Vec3f out{7, 8, 9};
      profile_point(0.5f, out);
      EXPECT_EQ(out.x, 7.0f);
      EXPECT_EQ(out.y, 8.0f);
      EXPECT_EQ(out.z, 0.0f);
    }
  }
}

TEST_F(ProfileTest, BezierPointIsTheFirstPointAtZeroAndTheLastAtOne) {
  // The sizes lie on both sides of 132 points. At t = 0 or 1 an infinite coefficient times a zero
  // power would be NaN, so the larger sizes show that the ends do not go through the plain
  // Bernstein form.
  for (int count : {2, 3, 7, 50, 132, 133, 200}) {
    const std::vector<Vec3f> points = scattered_points(count);
    Vec3f first{};
    Vec3f last{};
    bezier_profile_point(count, points.data(), 0.0f, first);
    bezier_profile_point(count, points.data(), 1.0f, last);
    EXPECT_EQ(first.x, points.front().x) << count;
    EXPECT_EQ(first.y, points.front().y) << count;
    EXPECT_EQ(first.z, 0.0f);
    EXPECT_EQ(last.x, points.back().x) << count;
    EXPECT_EQ(last.y, points.back().y) << count;
    EXPECT_EQ(last.z, 0.0f);
  }
}

// Here z keeps its 9 as well: the zero z seen for kind 9 without a curve is written by
// profile_point, not by this function.
TEST_F(ProfileTest, BezierWithFewerThanTwoPointsLeavesTheOutputAlone) {
  const Vec3f one{0.25f, 0.75f, 0.0f};
  for (int count : {0, 1}) {
    Vec3f out{7, 8, 9};
    bezier_profile_point(count, &one, 0.5f, out);
    EXPECT_EQ(out.x, 7.0f);
    EXPECT_EQ(out.y, 8.0f);
    EXPECT_EQ(out.z, 9.0f);
  }
}

// The Bernstein form as a direct reading of its definition: factorials and
// powers each by their own loop of multiplications, coefficients and weights
// rounded to float, float running sums.
Vec3f bernstein_reference(int count, const Vec3f* points, float t) {
  auto factorial = [](int k) {
    double p = 1;
    for (int i = 2; i <= k; ++i) p *= i;
    return p;
  };
  // An exponent of 0 gives 1 even for base 0. That makes the first weight 1 at t = 0 and the last
  // weight 1 at t = 1, so the curve meets its end points exactly.
  auto power = [](double base, int exponent) {
    double p = 1;
    for (int i = 0; i < exponent; ++i) p *= base;
    return p;
  };
  const int n = count - 1;
  std::vector<float> coefficient(static_cast<size_t>(count)), weight(static_cast<size_t>(count));
  // The largest coefficient for 132 points, C(131, 65), is about 1.9e38 and fits in a float, whose
  // limit is about 3.4e38. For 133 points C(132, 66) is about 3.8e38 and becomes infinite.
  for (int i = 0; i <= n; ++i) coefficient[i] = static_cast<float>(factorial(n) / (factorial(i) * factorial(n - i)));
  for (int i = 0; i <= n; ++i)
    weight[i] = static_cast<float>(coefficient[i] * power(1.0 - t, n - i) * power(t, i));
  Vec3f out{0, 0, 0};
  for (int i = 0; i <= n; ++i) {
    // The product and the sum are formed in double and rounded to float after each point. Another
    // order or a double running sum would change the last bits and break the exact comparison.
    out.x = static_cast<float>(out.x + static_cast<double>(weight[i]) * points[i].x);
    out.y = static_cast<float>(out.y + static_cast<double>(weight[i]) * points[i].y);
  }
  return out;
}

TEST_F(ProfileTest, UpTo132PointsTheBernsteinFormIsKeptBitForBit) {
  for (int count : {2, 3, 5, 20, 100, 131, 132}) {
    const std::vector<Vec3f> points = scattered_points(count);
    // Steps of 1/64 are exact floats, so t itself adds no rounding and the loop reaches both 0 and
    // 1.
    for (int i = 0; i <= 64; ++i) {
      const float t = static_cast<float>(i) / 64.0f;
      Vec3f got{};
      bezier_profile_point(count, points.data(), t, got);
      const Vec3f want = bernstein_reference(count, points.data(), t);
      // Checks the reference first, because a NaN in it would fail the comparisons below without
      // showing that the reference was at fault.
      ASSERT_TRUE(std::isfinite(want.x) && std::isfinite(want.y));
      EXPECT_EQ(got.x, want.x) << count << " points, t " << t;
      EXPECT_EQ(got.y, want.y) << count << " points, t " << t;
    }
  }
  // The form itself overflows from 133 points on: an infinite coefficient.
  const std::vector<Vec3f> points = scattered_points(133);
  EXPECT_FALSE(std::isfinite(bernstein_reference(133, points.data(), 0.5f).y));
}

// The Bernstein weights are not negative and sum to 1, so a curve point is a weighted mean of the
// control points and cannot leave their range in x or y.
TEST_F(ProfileTest, ManyPointsStayFiniteAndInsideTheHull) {
  for (int count : {132, 133, 200, 1000}) {
    const std::vector<Vec3f> points = scattered_points(count);
    float min_x = 1e9f, max_x = -1e9f, min_y = 1e9f, max_y = -1e9f;
    for (const Vec3f& p : points) {
      min_x = std::min(min_x, p.x);
      max_x = std::max(max_x, p.x);
      min_y = std::min(min_y, p.y);
      max_y = std::max(max_y, p.y);
    }
    for (int i = 0; i <= 256; ++i) {
      const float t = static_cast<float>(i) / 256.0f;
      Vec3f out{};
      bezier_profile_point(count, points.data(), t, out);
      ASSERT_TRUE(std::isfinite(out.x) && std::isfinite(out.y)) << count << " points, t " << t;
      EXPECT_GE(out.x, min_x);
      EXPECT_LE(out.x, max_x);
      EXPECT_GE(out.y, min_y);
      EXPECT_LE(out.y, max_y);
    }
  }
}

TEST_F(ProfileTest, EvenlySpacedPointsOnALineGiveTheLine) {
  // A Bezier curve reproduces a line from evenly spaced points on it: a check
  // of the values, not only of their range, on both sides of 132 points.
  for (int count : {3, 40, 132, 133, 200, 500}) {
    std::vector<Vec3f> points(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      // Runs from exactly 0 to exactly 1; three points give 0, 0.5 and 1. With x = s the curve at
      // t must have x = t, and y follows as 0.25 + 0.5t.
      const double s = static_cast<double>(i) / (count - 1);
      points[i] = Vec3f{static_cast<float>(s), static_cast<float>(0.25 + 0.5 * s), 0.0f};
    }
    for (int i = 0; i <= 32; ++i) {
      const float t = static_cast<float>(i) / 32.0f;
      Vec3f out{};
      bezier_profile_point(count, points.data(), t, out);
      EXPECT_NEAR(out.x, t, 2e-5) << count << " points";
      EXPECT_NEAR(out.y, 0.25 + 0.5 * t, 2e-5) << count << " points";
    }
  }
}

TEST_F(ProfileTest, BezierKindWithManyPointsInBothForms) {
  install(scattered_points(200));
  animation_on = false;
  for (int i = 0; i <= 20; ++i) {
    const Vec3f p = sample(9, static_cast<float>(i) / 20.0f);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    // Control x values in [0, 1] keep the curve in that range, and 4x - 2 maps it onto [-2, 2].
    EXPECT_GE(p.x, -2.0f);
    EXPECT_LE(p.x, 2.0f);
  }
  animation_on = true;
  animation_phase = kHalfPi;  // inner heights doubled: still finite
  // Skips t = 0, whose sample would step the phase and change the factor of 2 that the bound below
  // relies on.
  for (int i = 1; i <= 20; ++i) {
    const Vec3f p = sample(9, static_cast<float>(i) / 20.0f);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    // Heights of at most 1, doubled by the animation and scaled by 4, cannot exceed 8.
    EXPECT_LE(std::fabs(p.y), 8.0f);
  }
}

}  // namespace
