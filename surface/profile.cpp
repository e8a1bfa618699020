// Placeholder profiles; replaced by the real ones.
#include "surface/profile.h"

int32_t surface_kind = 0;
float animation_phase = 0.0f;
Vec3f* profile_points = nullptr;
int32_t profile_point_count = 0;

void profile_point(float, Vec3f& out) { out = Vec3f{0, 0, 0}; }
void bezier_profile_point(int32_t, const Vec3f*, float, Vec3f&) {}
