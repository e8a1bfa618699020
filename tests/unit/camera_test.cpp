// The fly camera on the fakes: input in, camera and model-view matrix out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "platform/keycodes.h"
#include "render/frame_timer.h"
#include "tests/fakes/fake_gl.h"
#include "tests/fakes/fake_platform.h"
#include "viewer/camera.h"

namespace {

// Sets keys, cursor and frame rate by hand, calls update_camera() once per simulated frame, then
// compares the global camera and the loaded model-view matrix with values worked out here. The
// matrix builders recompute in double what glRotatef and glTranslatef do, stored by columns with
// the translation in elements 12 to 14. Input, frame rate, camera and both fakes are globals
// shared by the tests: SetUp() resets them except camera, which each test assigns itself before
// the first update. Tests that run several starting cameras in a loop call SetUp() again for each.
Mat4 rotate_x(double degrees) {
  const double c = std::cos(degrees * M_PI / 180), s = std::sin(degrees * M_PI / 180);
  Mat4 m = mat_identity();
  m[5] = c;
  m[6] = s;
  m[9] = -s;
  m[10] = c;
  return m;
}

Mat4 rotate_y(double degrees) {
  const double c = std::cos(degrees * M_PI / 180), s = std::sin(degrees * M_PI / 180);
  Mat4 m = mat_identity();
  m[0] = c;
  m[2] = -s;
  m[8] = s;
  m[10] = c;
  return m;
}

Mat4 translate(double x, double y, double z) {
  Mat4 m = mat_identity();
  m[12] = x;
  m[13] = y;
  m[14] = z;
  return m;
}

// The view of a camera: turn about x by the pitch, about y by the yaw, then
// move the world so that the camera sits at the origin.
Mat4 view_of(const Camera& c) {
  // The factors stand in the order of the GL calls, so a world point is moved first, then turned
  // by the yaw and last by the pitch. Swapping the two rotations would tilt the horizon once both
  // angles are nonzero.
  return mat_multiply(mat_multiply(rotate_x(c.pitch), rotate_y(c.yaw)), translate(-c.x, -c.y, -c.z));
}

void expect_matrix_near(const Mat4& expected, const Mat4& actual) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(expected[i], actual[i], 1e-5) << "element " << i;
}

class CameraTest : public ::testing::Test {
 protected:
  // Runs before each test through the framework, and again by hand inside loops. The rate of 60 is
  // what makes one forward step 25 / 60 in tests that set no rate of their own.
  void SetUp() override {
    reset_fake_gl();
    reset_fake_platform();
    std::memset(keys, 0, sizeof keys);
    frames_per_second = 60.0f;
    // Something other than the identity, so that a missing reset shows.
    fake_gl.modelview.back() = translate(3, -4, 5);
  }
};

// One frame of input and its result. Cameras list x, y, z, pitch, yaw; held contains indexes into
// keys; a cursor at 400, 300 is the rest point and turns nothing.
struct Case {
  const char* name;
  Camera start;
  float fps;
  std::vector<int> held;
  int cursor_x, cursor_y;
  Camera expected;
};

// Distance covered in one frame at 60 fps: 25 units per second gives about 0.4167, and 5 per
// second with Shift gives about 0.0833.
const float forward_60 = 25.0f / 60.0f;
const float slow_60 = 5.0f / 60.0f;

// Mouse example: cursor 430, 280 is 30 right of and 20 above the rest point, so yaw gains 3 and
// pitch loses 2. A held turn key gives 1 degree per frame instead: in the R case the 50 pixels to
// the right would have added 5 to the yaw, but Right makes it 1, while the 20 pixels down still
// give pitch 2. At yaw 90 the camera faces +x, which is why backward lowers x.
const Case cases[] = {
    {"no input leaves the camera", {1, 2, 3, 10, 20}, 60, {}, 400, 300, {1, 2, 3, 10, 20}},
    // Reset first; the move uses the reset angles, the turn follows.
    {"R with other input acts on the reset camera",
     {5, 5, 5, 30, 40}, 60, {'R', VK_UP, VK_RIGHT}, 450, 320, {0, 0, 7 - forward_60, 2, 1}},
    {"forward at 60 fps", {0, 0, 20, 0, 0}, 60, {VK_UP}, 400, 300, {0, 0, 20 - forward_60, 0, 0}},
    {"forward with Shift", {0, 0, 20, 0, 0}, 60, {VK_UP, VK_SHIFT}, 400, 300, {0, 0, 20 - slow_60, 0, 0}},
    {"backward with the right button", {0, 0, 20, 0, 0}, 60, {VK_RBUTTON}, 400, 300, {0, 0, 20 + forward_60, 0, 0}},
    {"backward with Down", {0, 0, 20, 0, 90}, 60, {VK_DOWN}, 400, 300, {-forward_60, 0, 20, 0, 90}},
    {"forward and backward cancel", {0, 0, 20, 0, 0}, 60, {VK_UP, VK_DOWN}, 400, 300, {0, 0, 20, 0, 0}},
    {"left button and Up make one step", {0, 0, 20, 0, 0}, 60, {VK_UP, VK_LBUTTON}, 400, 300,
     {0, 0, 20 - forward_60, 0, 0}},
    {"left button alone moves forward", {0, 0, 20, 0, 0}, 60, {VK_LBUTTON}, 400, 300, {0, 0, 20 - forward_60, 0, 0}},
    {"pitch 90 forward goes straight down", {0, 0, 0, 90, 30}, 60, {VK_UP}, 400, 300, {0, -forward_60, 0, 90, 30}},
    {"pitch -90 forward goes straight up", {0, 0, 0, -90, 30}, 60, {VK_UP}, 400, 300, {0, forward_60, 0, -90, 30}},
    {"200 pixels down from pitch 80 clamps at 90", {0, 0, 20, 80, 0}, 60, {}, 400, 500, {0, 0, 20, 90, 0}},
    {"200 pixels up from pitch -80 clamps at -90", {0, 0, 20, -80, 0}, 60, {}, 400, 100, {0, 0, 20, -90, 0}},
    {"mouse turns 0.1 degree per pixel", {0, 0, 20, 0, 0}, 60, {}, 430, 280, {0, 0, 20, -2, 3}},
    {"Right beats Left and the mouse", {0, 0, 20, 0, 0}, 60, {VK_RIGHT, VK_LEFT}, 500, 300, {0, 0, 20, 0, 1}},
    {"Left alone", {0, 0, 20, 0, 0}, 60, {VK_LEFT}, 500, 300, {0, 0, 20, 0, -1}},
    {"Page Down beats Page Up and the mouse", {0, 0, 20, 0, 0}, 60, {VK_NEXT, VK_PRIOR}, 400, 350,
     {0, 0, 20, 1, 0}},
    {"Page Up alone", {0, 0, 20, 0, 0}, 60, {VK_PRIOR}, 400, 350, {0, 0, 20, -1, 0}},
    {"first frame at rate 0 does not move", {1, 2, 3, 0, 0}, 0, {VK_UP}, 400, 300, {1, 2, 3, 0, 0}},
    {"infinite rate does not move", {1, 2, 3, 0, 0}, std::numeric_limits<float>::infinity(), {VK_DOWN}, 400, 300,
     {1, 2, 3, 0, 0}},
    {"undefined rate does not move", {1, 2, 3, 0, 0}, std::numeric_limits<float>::quiet_NaN(), {VK_UP}, 400, 300,
     {1, 2, 3, 0, 0}},
    {"rate 0 still turns", {1, 2, 3, 0, 0}, 0, {VK_UP, VK_RIGHT}, 400, 310, {1, 2, 3, 1, 1}},
};

TEST_F(CameraTest, InputGivesCameraAndView) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to come before the assignments below, because it puts the rate back to 60 and would wipe
    // the keys and the fake cursor. Without it, keys held in one case would still be down in the
    // next.
    SetUp();
    camera = c.start;
    frames_per_second = c.fps;
    for (int key : c.held) keys[key] = 1;
    fake_platform.cursor_x = c.cursor_x;
    fake_platform.cursor_y = c.cursor_y;

    update_camera();

    // Dividing 25 by a rate of 0 gives infinity, and infinity times the zero sine of yaw 0 gives
    // NaN, which would then stay in the camera for good.
    for (float v : {camera.x, camera.y, camera.z, camera.pitch, camera.yaw}) EXPECT_TRUE(std::isfinite(v));
    EXPECT_NEAR(c.expected.x, camera.x, 1e-5);
    EXPECT_NEAR(c.expected.y, camera.y, 1e-5);
    EXPECT_NEAR(c.expected.z, camera.z, 1e-5);
    EXPECT_NEAR(c.expected.pitch, camera.pitch, 1e-5);
    EXPECT_NEAR(c.expected.yaw, camera.yaw, 1e-5);
    // Built from the expected camera after the frame, so a matrix loaded before the move or the
    // turn would differ.
    expect_matrix_near(view_of(c.expected), gl_modelview());
    // R acts once per press; everything else is only read.
    for (int key : c.held) EXPECT_EQ(key == 'R' ? 0 : 1, keys[key]) << "key " << key;
  }
}

// Compares the whole call list, so an extra GL call fails as well as a missing one. The numbers
// are exactly representable in float, which allows equality after widening to double. No cursor is
// set: the unchanged 12 and -33 rely on the reset fake resting at 400, 300.
TEST_F(CameraTest, LoadsExactlyTheCameraTransform) {
  camera = Camera{1.5f, -2.0f, 9.0f, 12.0f, -33.0f};
  update_camera();
  std::vector<std::string> names;
  for (const GlCall& c : fake_gl.calls) names.push_back(c.name);
  EXPECT_EQ((std::vector<std::string>{"glLoadIdentity", "glRotatef", "glRotatef", "glTranslatef"}), names);
  EXPECT_EQ((std::vector<double>{12, 1, 0, 0}), fake_gl.calls[1].args);
  EXPECT_EQ((std::vector<double>{-33, 0, 1, 0}), fake_gl.calls[2].args);
  EXPECT_EQ((std::vector<double>{-1.5, 2, -9}), fake_gl.calls[3].args);
}

// Whatever the angles, a forward step goes along the line of sight: the point
// the camera reaches was straight ahead, on the eye's -z axis, before it.
TEST_F(CameraTest, ForwardFollowsTheLineOfSight) {
  // Covers a yaw beyond 180, a pitch just short of the clamp at 90, and a purely sideways step.
  const float angles[][2] = {{30, 45}, {-60, 200}, {89, -10}, {0, -90}};
  for (const auto& a : angles) {
    SCOPED_TRACE(testing::Message() << "pitch " << a[0] << " yaw " << a[1]);
    SetUp();
    camera = Camera{2, 3, 4, a[0], a[1]};
    // Taken before the update, since update_camera() overwrites the camera it is built from.
    const Mat4 before = view_of(camera);
    keys[VK_UP] = 1;
    fake_platform.cursor_x = 400;
    fake_platform.cursor_y = 300;

    update_camera();

    // The new position seen through the old view must be 0, 0, -0.4167: no sideways or vertical
    // drift, and the full step length ahead.
    const std::array<double, 3> seen = mat_apply(before, camera.x, camera.y, camera.z);
    EXPECT_NEAR(0, seen[0], 1e-5);
    EXPECT_NEAR(0, seen[1], 1e-5);
    EXPECT_NEAR(-25.0 / 60.0, seen[2], 1e-5);
  }
}

// The cursor is 900 pixels from the rest point, and 900 * 0.1 = 90. Turning first would send the
// step along +x and leave z at 0; the old yaw of 0 sends it along -z.
TEST_F(CameraTest, MoveDirectionIsTakenBeforeTheTurn) {
  camera = Camera{0, 0, 0, 0, 0};
  keys[VK_UP] = 1;
  fake_platform.cursor_x = 1300;  // a 90 degree turn to the right in this frame
  fake_platform.cursor_y = 300;
  update_camera();
  EXPECT_NEAR(90, camera.yaw, 1e-5);
  EXPECT_NEAR(0, camera.x, 1e-6);
  EXPECT_NEAR(-25.0 / 60.0, camera.z, 1e-6);
}

// cursor_pos must keep the raw reading, not the rest point, and the call count must grow by
// exactly one per frame.
TEST_F(CameraTest, CursorIsReadAndRecentredEveryFrame) {
  camera = Camera{0, 0, 20, 0, 0};
  keys[VK_RIGHT] = 1;  // a held key replaces the mouse, yet the cursor is recentred
  keys[VK_NEXT] = 1;
  const int readings[][2] = {{410, 300}, {400, 290}, {123, 456}};
  int frame = 0;
  for (const auto& r : readings) {
    fake_platform.cursor_x = r[0];
    fake_platform.cursor_y = r[1];
    update_camera();
    ++frame;
    EXPECT_EQ(r[0], cursor_pos[0]);
    EXPECT_EQ(r[1], cursor_pos[1]);
    EXPECT_EQ(frame, fake_call_count("set_cursor"));
    EXPECT_EQ("set_cursor:400,300", fake_platform.calls.back());
  }
  // Three frames at 1 degree each. Any share of the three cursor readings would show up in these
  // sums.
  EXPECT_FLOAT_EQ(3, camera.yaw);
  EXPECT_FLOAT_EQ(3, camera.pitch);
}

// The mouse offset is measured from the rest point, not from the last reading.
TEST_F(CameraTest, MouseTurnsByTheOffsetFromTheRestPoint) {
  camera = Camera{0, 0, 20, 0, 0};
  for (int frame = 0; frame < 3; ++frame) {
    // Placed again before each update, because each update recentres the cursor. Every frame adds
    // 10 * 0.1 = 1 to the yaw and -5 * 0.1 = -0.5 to the pitch; measured from the last reading,
    // the second and third frames would add nothing.
    fake_platform.cursor_x = 410;
    fake_platform.cursor_y = 295;
    update_camera();
  }
  EXPECT_NEAR(3, camera.yaw, 1e-5);
  EXPECT_NEAR(-1.5, camera.pitch, 1e-5);
}

// The key stays down across frames, as only R is cleared. 720 steps of 1 degree make two full
// turns, where wrapping at 360 would end at 0.
TEST_F(CameraTest, YawIsNeverWrapped) {
  camera = Camera{0, 0, 20, 0, 0};
  keys[VK_RIGHT] = 1;
  for (int frame = 0; frame < 720; ++frame) update_camera();
  EXPECT_FLOAT_EQ(720, camera.yaw);
}

}  // namespace
