// The profile curves of the nine surface kinds and the Bezier profile.
#pragma once

#include <cstdint>

#include "surface/vec3f.h"

extern int32_t surface_kind;       // 0 gallery, 1..9 one kind
extern float animation_phase;      // radians
extern Vec3f* profile_points;      // kind 9 control points, normalized
extern int32_t profile_point_count;

void profile_point(float t, Vec3f& out);
void bezier_profile_point(int32_t count, const Vec3f* points, float t, Vec3f& out);
