// What the surface profile and the modeler's curve drawing share of Bezier
// evaluation: the count up to which the closed Bernstein form with float
// coefficients is finite, and the evaluation that takes over beyond it.
#pragma once

#include "state/vec3f.h"

// From 133 control points on (degree 132) the middle binomial coefficients,
// e.g. C(132, 66) = 3.8e38, no longer fit in a float, the weights turn
// infinite, and the curve into inf and NaN. Up to this count the Bernstein
// form serves.
constexpr int max_bernstein_points = 132;

// The point at t (0 .. 1) of the Bezier curve over count (at least 1) control
// points, in double, at a cost linear in count and without scratch storage.
// The Bernstein weights are formed relative to the largest one and divided
// by their sum at the end, so no weight overflows or needs a binomial
// coefficient, the point is a convex combination of the control points
// (finite and inside their hull for any count), and it is exactly the first
// or the last point at t = 0 or 1. The y of the inner points (1 to
// count - 2) counts multiplied by inner_y_scale. out receives x, y, z.
void bezier_point(int count, const Vec3f* points, double t, double inner_y_scale, double out[3]);
