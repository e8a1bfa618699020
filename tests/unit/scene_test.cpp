// Scene setup's fixed GL state, in order, and the two projections.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/scene.h"
#include "modeler/curve_editor.h"
#include "render/projection.h"
#include "surface/profile.h"
#include "tests/fakes/fake_gl.h"
#include "tests/fakes/fake_platform.h"
#include "tests/unit/source_tree.h"

namespace {

struct Expected {
  const char* name;
  std::vector<double> args;
};

class Scene : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_fake_gl();
    reset_fake_platform();
    free_curve_data();
  }
  void TearDown() override { free_curve_data(); }
  WorkingDirectory in_source_tree;  // scene setup reads data/
};

TEST_F(Scene, SetupSetsTheFixedStateInOrderAfterTheTextures) {
  ASSERT_TRUE(setup_scene());
  const std::vector<Expected> state = {
      {"glEnable", {GL_TEXTURE_2D}},
      {"glShadeModel", {GL_SMOOTH}},
      {"glClearColor", {0, 0, 0, 0.5}},
      {"glClearDepth", {1}},
      {"glEnable", {GL_DEPTH_TEST}},
      {"glDepthFunc", {GL_LEQUAL}},
      {"glHint", {GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST}},
      {"glLightModelfv", {GL_LIGHT_MODEL_AMBIENT, 0, 0, 0, 1}},
      {"glLightfv", {GL_LIGHT0, GL_DIFFUSE, 1, 1, 1, 1}},
      {"glLightfv", {GL_LIGHT0, GL_POSITION, 0, 0, 1, 0}},
      {"glEnable", {GL_LIGHT0}},
      {"glMaterialfv", {GL_FRONT, GL_AMBIENT_AND_DIFFUSE, 0.8f, 0.8f, 0.8f, 1}},
      {"glMaterialfv", {GL_FRONT, GL_SPECULAR, 0.9f, 0.9f, 0.9f, 1}},
      {"glMaterialfv", {GL_FRONT, GL_SHININESS, 128}},
  };
  int start = -1;
  for (size_t i = 0; i < fake_gl.calls.size(); ++i) {
    if (fake_gl.calls[i].name == "glEnable" && fake_gl.calls[i].args[0] == GL_TEXTURE_2D) {
      start = static_cast<int>(i);
      break;
    }
  }
  ASSERT_GE(start, 0);
  ASSERT_GE(fake_gl.calls.size(), start + state.size());
  for (size_t i = 0; i < state.size(); ++i) {
    const GlCall& call = fake_gl.calls[start + i];
    EXPECT_EQ(call.name, state[i].name) << "step " << i;
    EXPECT_EQ(call.args, state[i].args) << "step " << i << " " << call.name;
  }
  EXPECT_EQ(fake_gl.enabled.count(GL_LIGHTING), 0u);  // the viewer switches lighting per frame

  // The font is built after the state; the cursor is hidden and parked.
  EXPECT_GT(gl_find("glGenLists"), start);
  int hide = fake_call_index("show_cursor:0");
  ASSERT_GE(hide, 0);
  EXPECT_EQ(fake_platform.calls[hide + 1], "set_cursor:400,300");

  ASSERT_EQ(profile_point_count, 3);
  const Vec3f expected[3] = {{0, 0, 0}, {0.5f, 1, 0}, {1, 0, 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(profile_points[i].x, expected[i].x);
    EXPECT_EQ(profile_points[i].y, expected[i].y);
    EXPECT_EQ(profile_points[i].z, expected[i].z);
  }
}

TEST_F(Scene, PerspectiveAndEditorProjectionsLeaveAnIdentityModelView) {
  resize_perspective(800, 0);
  EXPECT_EQ(gl_calls_named("glViewport").back().args, (std::vector<double>{0, 0, 800, 1}));
  EXPECT_EQ(gl_calls_named("gluPerspective").back().args, (std::vector<double>{45, 800, 0.1, 100}));
  EXPECT_EQ(fake_gl.matrix_mode, static_cast<GLenum>(GL_MODELVIEW));
  EXPECT_EQ(gl_modelview(), mat_identity());

  // The editor plane always spans x -1..799, y 0..600, whatever the window.
  resize_editor_ortho(1600, 600);
  EXPECT_EQ(gl_calls_named("glViewport").back().args, (std::vector<double>{0, 0, 1600, 600}));
  EXPECT_EQ(gl_calls_named("glOrtho").back().args, (std::vector<double>{-1, 799, 0, 600, -1, 1}));
  auto left = mat_apply(gl_projection(), -1, 0, 0);
  auto right = mat_apply(gl_projection(), 799, 600, 0);
  EXPECT_DOUBLE_EQ(left[0], -1);
  EXPECT_DOUBLE_EQ(left[1], -1);
  EXPECT_DOUBLE_EQ(right[0], 1);
  EXPECT_DOUBLE_EQ(right[1], 1);
  EXPECT_EQ(fake_gl.matrix_mode, static_cast<GLenum>(GL_MODELVIEW));
  EXPECT_EQ(gl_modelview(), mat_identity());
}

// The pointer's pixel in a client area of any size becomes the screen point
// whose vertex the stretched editor plane draws under it: within one pixel
// wherever an editor unit is at most two pixels wide (half a unit beyond),
// and every pixel its own point at 800 x 600. Each axis is mapped alone.
TEST(PointerMapping, EveryPixelOfTheClientMapsToThePointDrawnUnderIt) {
  const int sizes[][2] = {{800, 600}, {1000, 700}, {1024, 749}, {640, 480}, {300, 700}, {1600, 1200}, {2400, 1800}};
  for (const auto& size : sizes) {
    const int width = size[0], height = size[1];
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const double allowed_x = std::max(1.0, 0.5 * width / 800.0);
    const double allowed_y = std::max(1.0, 0.5 * height / 600.0);
    double worst_x = 0, worst_y = 0;
    for (int c = 0; c < std::max(width, height); ++c) {
      int x = 0, y = 0;
      client_to_screen_point(c, c, width, height, &x, &y);
      if (width == 800 && c < 800) {
        ASSERT_EQ(x, c);
      }
      if (height == 600 && c < 600) {
        ASSERT_EQ(y, c);
      }
      // Where the plane draws the point's vertex, against where it draws
      // the pixel's own point at the designed size (one pixel on, c + 1).
      if (c < width) worst_x = std::max(worst_x, std::fabs((x + 1) * width / 800.0 - (c + 1)));
      if (c < height) worst_y = std::max(worst_y, std::fabs((y + 1) * height / 600.0 - (c + 1)));
    }
    EXPECT_LE(worst_x, allowed_x);
    EXPECT_LE(worst_y, allowed_y);
  }
  // A 1000 x 700 window: a click at (100, 100) is the point drawn there, not
  // the one drawn at (126, 117) as with the pixel taken for the point.
  int x = 0, y = 0;
  client_to_screen_point(100, 100, 1000, 700, &x, &y);
  EXPECT_NEAR((x + 1) * 1000 / 800.0, 101, 1);
  EXPECT_NEAR((y + 1) * 700 / 600.0, 101, 1);
}

}  // namespace
