// Replaces the kind 9 control points for a test, as the modeler does when a
// curve is finished; an empty list leaves no profile. And the state the
// profile and mesh tests start from.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "render/frame_timer.h"
#include "surface/profile.h"
#include "tests/fakes/fake_gl.h"

// The three control points kind 9 starts with when the window opens.
inline std::vector<Vec3f> default_kind9_profile() {
  return {{0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
}

inline void install_profile(const std::vector<Vec3f>& points) {
  delete[] profile_points;
  profile_points = nullptr;
  profile_point_count = static_cast<int32_t>(points.size());
  if (!points.empty()) {
    profile_points = new Vec3f[points.size()];
    std::copy(points.begin(), points.end(), profile_points);
  }
}

// A fresh recording GL, kind 1, the static form at phase 0, 60 frames per
// second and the default three-point kind 9 profile; no profile afterwards.
class ProfileStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_fake_gl();
    surface_kind = 1;
    animation_on = false;
    animation_phase = 0.0f;
    animation_phase_held = false;
    frames_per_second = 60.0f;
    install(default_kind9_profile());
  }
  void TearDown() override { install({}); }

  static void install(const std::vector<Vec3f>& points) { install_profile(points); }
};
