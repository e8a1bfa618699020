// The one definition of each global declared in state/profile.h, with its initial value.
#include "state/profile.h"

Vec3f* profile_points = nullptr;
int32_t profile_point_count = 0;
