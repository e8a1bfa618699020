// The one definition of each global declared in state/profile.h, with its
// initial value, and the default profile.
#include "state/profile.h"

Vec3f* profile_points = nullptr;
int32_t profile_point_count = 0;

void install_default_profile() {
  delete[] profile_points;
  profile_points = new Vec3f[3]{{0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
  profile_point_count = 3;
}
