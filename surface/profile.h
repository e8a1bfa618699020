// The profile curves of the nine surface kinds and the Bezier profile.
#pragma once

#include <cstdint>

#include "state/animation.h"  // animation_on, animation_phase (stepped here), frames_per_second
#include "state/flags.h"      // surface_kind
#include "state/profile.h"    // profile_points, profile_point_count
#include "state/vec3f.h"

void profile_point(float t, Vec3f& out);
void bezier_profile_point(int32_t count, const Vec3f* points, float t, Vec3f& out);
