// Replaces the kind 9 control points for a test, as the modeler does when a
// curve is finished; an empty list leaves no profile.
#pragma once

#include <algorithm>
#include <vector>

#include "surface/profile.h"

inline void install_profile(const std::vector<Vec3f>& points) {
  delete[] profile_points;
  profile_points = nullptr;
  profile_point_count = static_cast<int32_t>(points.size());
  if (!points.empty()) {
    profile_points = new Vec3f[points.size()];
    std::copy(points.begin(), points.end(), profile_points);
  }
}
