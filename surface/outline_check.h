// The outline a solid of revolution turns about its axis, and whether it can
// bound a valid solid. The outline lives in the half-plane of the axis: x
// along the axis, r >= 0 the distance from it. It is the profile's sampled
// points (stations) in order; an open profile that ends away from the axis
// gets an axis station below each such end, so that end is closed by a flat
// cap, and the axis itself closes the outline between the two ends; a profile
// that comes back to its start closes by itself.
//
// A valid outline bounds a region of positive area without touching or
// crossing itself: no station but the two ends lies on the axis, the caps cut
// neither the wall nor each other, and no two edges that do not follow each
// other come nearer than the merging distance.
#pragma once

#include <string>
#include <vector>

#include "state/vec3f.h"

// The distance of p from the axis, x: hypot(y, z).
double radius_of(const Vec3f& p);
// The distance of two points.
double distance(const Vec3f& a, const Vec3f& b);
// The distance of the point (px, pr) from the segment (ax, ar) - (bx, br)
// in the half-plane.
double point_segment_distance(double px, double pr, double ax, double ar, double bx, double br);

struct Station {
  Vec3f p;  // on the axis: (x, 0, 0)
  bool axis;
};

struct SolidOutline {
  std::vector<Station> stations;
  bool closed = false;  // the last station joins the first
  bool flip = false;    // the stations run so that triangles must be turned round to face out
  double merge = 0.0;   // points this near count as one, and a point this near the axis is on it
};

// The outline of the profile samples (in order, model units): points within
// a millionth of the profile's extent of each other taken once, of the axis
// put on it, runs of axis points at the ends shrunk to the one next to the
// profile, the caps' axis stations added.
void plan_outline(const std::vector<Vec3f>& samples, SolidOutline* outline);

// Why the outline cannot bound a valid solid, as a phrase that follows "the
// profile" ("encloses no volume", "crosses itself", ...); empty when it can.
std::string outline_problem(const SolidOutline& outline);

// Why the profile of surface 9 made from these control points (normalized
// to the unit square, as finishing a curve gives them to profile_points)
// cannot be revolved into a valid solid, sampled as a print export at the
// default size samples it: "the profile " and the reason, or "fewer than two
// points". Empty when it can be printed.
std::string curve_outline_problem(const Vec3f* points, int count);
