// The profile curves of the nine surface kinds and the Bezier profile.
#pragma once

#include <cstdint>

#include "state/animation.h"  // animation_on, animation_phase (stepped here), frames_per_second
#include "state/flags.h"      // surface_kind
#include "state/profile.h"    // profile_points, profile_point_count
#include "state/vec3f.h"

// The names of the kinds, as the viewer shows them and the exported files
// and messages carry them: [1..9]; [0], the gallery, has no name.
extern const char* const surface_names[10];

// The profile of the current surface_kind at t, with the once-per-surface
// work at t = 0 (the phase step, the anuloid's turn of the matrix).
void profile_point(float t, Vec3f& out);
// The profile of kind (1..9) at t, static or at the given phase, with no
// work besides: the same point profile_point gives for that kind, flags and
// phase. False, with out untouched, for kind 9 without a curve.
bool shape_point(int32_t kind, bool animated, float phase, float t, Vec3f& out);
// The static profile of kind 9 made from these control points instead of
// profile_points: what shape_point gives for kind 9 once they are installed.
// False without a curve (fewer than two points).
bool curve_shape_point(int32_t count, const Vec3f* points, float t, Vec3f& out);
void bezier_profile_point(int32_t count, const Vec3f* points, float t, Vec3f& out);
