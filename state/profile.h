// The control points of the kind 9 profile, normalized to 0..1; the array
// belongs to the global and is replaced whole. An empty profile is a null
// array with count 0.
#pragma once

#include <cstdint>

#include "state/vec3f.h"

extern Vec3f* profile_points;
extern int32_t profile_point_count;

// Replaces the profile by the default arch (0, 0), (0.5, 1), (1, 0), as
// every scene setup and an export without a curve file start.
void install_default_profile();
