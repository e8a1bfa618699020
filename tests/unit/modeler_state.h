// The state the curve editor and modeler frame tests start from: fresh
// fakes, no key down, no editor, the default kind 9 profile, Bezier curves
// and a window that is not full screen; the defaults again afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "modeler/curve_editor.h"
#include "state/flags.h"
#include "state/input.h"
#include "tests/fakes/fake_gl.h"
#include "tests/fakes/fake_platform.h"
#include "tests/unit/profile_points.h"

class ModelerStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_fake_gl();
    reset_fake_platform();
    std::memset(keys, 0, sizeof keys);
    free_curve_data();
    install_profile(default_kind9_profile());
    curve_kind = bezier_kind;
    fullscreen = false;
  }
  void TearDown() override {
    free_curve_data();
    std::memset(keys, 0, sizeof keys);
    modeling_mode = false;
    curve_kind = bezier_kind;
    fullscreen = true;
  }
};
