// What the surface profile and the modeler's curve drawing share of Bezier
// evaluation: the count up to which the closed Bernstein form with float
// coefficients is finite, and de Casteljau's construction for any count.
#pragma once

#include "state/vec3f.h"

// From 133 control points on (degree 132) the middle binomial coefficients,
// e.g. C(132, 66) = 3.8e38, no longer fit in a float, the weights turn
// infinite, and the curve into inf and NaN. Up to this count the Bernstein
// form serves.
constexpr int max_bernstein_points = 132;

// The point at t of the Bezier curve over count (at least 1) control points,
// by de Casteljau's construction in double: every step is a convex
// combination, so the point is finite and inside the control points' convex
// hull for any count, and exactly the first or last point at t = 0 or 1. The y
// of the inner points (1 to count - 2) counts multiplied by inner_y_scale.
// scratch holds 3 * count doubles; out receives x, y, z.
void de_casteljau_point(int count, const Vec3f* points, double t, double inner_y_scale, double* scratch,
                        double out[3]);
