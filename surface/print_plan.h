// How a surface is sized and sampled for printing: the solid's extent along
// its axis in millimetres (or millimetres per model unit), and the profile
// samples and ring segments that keep the mesh within a tolerance of the
// exact surface with few facets.
//
// The profile is sampled where it bends: from each sample the next is the
// farthest one whose chord keeps every point of the exact profile between
// them within the tolerance of the mesh, the chord taken both as it is (the
// ring's vertices) and shrunk by cos(pi / segments) towards the axis (the
// middle of a ring's chord). Near the axis the rings' chords cost little, so
// the profile may take more of the tolerance there; the segments are chosen
// with the samples, as the count that gives the fewest facets.
#pragma once

#include <string>
#include <vector>

#include "state/vec3f.h"

struct PrintSettings {
  double height = 40.0;     // mm along the axis, when scale is 0
  double scale = 0.0;       // mm per model unit; 0: from height
  double tolerance = 0.05;  // mm between the mesh and the exact surface
  int rows = 0;             // uniform profile samples less one; 0: chosen for the tolerance
  int segments = 0;         // points around a ring; 0: chosen for the tolerance
};

// A profile to sample: a surface kind (1..9, static or at a phase; kind 9
// reads profile_points), or kind 9 of the given control points.
struct PrintProfile {
  int kind = 9;
  bool animated = false;
  float phase = 0.0f;
  int curve_count = 0;  // with curve_points: kind 9 of these points
  const Vec3f* curve_points = nullptr;
};

PrintProfile curve_print_profile(int count, const Vec3f* points);

// The profile point at t (model units); false without a curve.
bool print_profile_point(const PrintProfile& profile, float t, Vec3f& out);

// The profile samples in order (model units, t = 0 and t = 1 included) and
// the segments for these settings, and the scale in mm per model unit.
// False with the reason (no curve, no extent along the axis).
bool choose_print_sampling(const PrintProfile& profile, const PrintSettings& settings, std::vector<Vec3f>* samples,
                           int* segments, std::string* error, double* scale = nullptr);
