// The outline check on curves drawn in the modeler's unit square: each kind
// of outline that cannot bound a solid, refused with its reason, and curves
// that come near those faults without making them, accepted.
#include "surface/outline_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One table row for curve_outline_problem. The points are control points rather than places on the
// curve, so a row can be closer to or further from a fault than its numbers suggest.
struct CurveCase {
  const char* what;
  std::vector<Vec3f> points;
  const char* reason;  // "" for a printable curve
};

TEST(OutlineCheck, RefusesEachKindOfBrokenOutlineAndTakesItsNearMisses) {
  // x runs along the axis and y is the distance from it, so an end with y above 0 is closed by a
  // flat cap at its x.
  const CurveCase cases[] = {
      {"the default arch", {{0, 0, 0}, {0.5f, 1, 0}, {1, 0, 0}}, ""},
      {"one point", {{0.5f, 0.5f, 0}}, "fewer than two points"},
      {"a line along the axis", {{0, 0, 0}, {1, 0, 0}}, "the profile encloses no volume"},
      {"a straight line at one x", {{0.5f, 0, 0}, {0.5f, 1, 0}}, "the profile encloses no volume"},
      {"both ends at one x away from the axis",
       {{0.5f, 0.2f, 0}, {0, 0.5f, 0}, {0.5f, 0.8f, 0}},
       "the profile has its two ends at the same x: their caps overlap"},
      {"ends a little apart in x", {{0.5f, 0.2f, 0}, {0, 0.5f, 0}, {0.55f, 0.8f, 0}}, ""},
      {"a loop back to the axis point it starts from",
       {{0.5f, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0.5f, 0, 0}},
       "the profile comes back to the axis point it starts from"},
      {"a loop back to the axis a little beside its start", {{0.5f, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0.55f, 0, 0}}, ""},
      {"a start cap cut by the wall returning below it",
       {{0.3f, 0.6f, 0}, {1, 0.6f, 0}, {1, 0.1f, 0}, {0.1f, 0.1f, 0}},
       "the profile has an end cap that cuts through its wall"},
      {"the wall returning just short of the start cap", {{0.3f, 0.6f, 0}, {1, 0.6f, 0}, {1, 0.1f, 0}, {0.4f, 0.1f, 0}},
       ""},
      {"a loop that crosses itself", {{0.2f, 0.1f, 0}, {1, 1, 0}, {0, 1, 0}, {0.8f, 0.1f, 0}}, "the profile crosses itself"},
      {"a curve touching the axis between its ends",
       {{0, 0.5f, 0}, {0.5f, -0.5f, 0}, {1, 0.5f, 0}},
       "the profile meets the axis between its ends"},
      {"a curve dipping near the axis between its ends", {{0, 0.5f, 0}, {0.5f, -0.4f, 0}, {1, 0.5f, 0}}, ""},
  };
  // The expectation does not stop the loop, so one run reports every row that fails, by name.
  for (const CurveCase& c : cases) {
    EXPECT_EQ(c.reason, curve_outline_problem(c.points.data(), static_cast<int>(c.points.size()))) << c.what;
  }
}

}  // namespace
