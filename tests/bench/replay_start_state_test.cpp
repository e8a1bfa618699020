// The start state that the benchmarks write beside a recorded frame
// (bench/gl_state.h): read from the context after the program's own frames
// and made again, through the replay, over a window just opened, it leaves
// every piece of state the recording GL follows as the program's frames left
// it. The modeler's case is the one a replay gets wrong without it: its
// frames never set the editor's projection nor bind the font texture, which
// the viewer set once as it entered the modeler.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/render_window.h"
#include "bench/frame_replay.h"
#include "bench/gl_state.h"
#include "modeler/curve_editor.h"
#include "platform/keycodes.h"
#include "render/font.h"
#include "render/textures.h"
#include "state/flags.h"
#include "state/input.h"
#include "tests/fakes/fake_gl.h"
#include "tests/fakes/fake_platform.h"
#include "tests/unit/source_tree.h"
#include "viewer/viewer_frame.h"

namespace {

// What the recording GL follows of the state that frames change.
// The matrices as GL gives them out and takes them (single precision).
typedef std::array<float, 16> Matrix;

Matrix single(const Mat4& m) {
  Matrix out;
  for (size_t i = 0; i < 16; ++i) out[i] = static_cast<float>(m[i]);
  return out;
}

struct FollowedState {
  Matrix projection, modelview;
  GLenum matrix_mode;
  std::set<GLenum> enabled;
  GLuint bound_texture;
  std::array<float, 4> color;
  std::array<float, 3> normal;
  std::array<float, 2> texture_coords;
  GLenum polygon_mode, blend_src, blend_dst;
  GLuint list_base;
  std::array<int, 4> viewport;

  bool operator==(const FollowedState& o) const {
    return projection == o.projection && modelview == o.modelview && matrix_mode == o.matrix_mode &&
           enabled == o.enabled && bound_texture == o.bound_texture && color == o.color && normal == o.normal &&
           texture_coords == o.texture_coords && polygon_mode == o.polygon_mode && blend_src == o.blend_src &&
           blend_dst == o.blend_dst && list_base == o.list_base && viewport == o.viewport;
  }
};

FollowedState followed() {
  return {single(fake_gl.projection.back()), single(fake_gl.modelview.back()), fake_gl.matrix_mode, fake_gl.enabled,
          fake_gl.bound_texture, fake_gl.color, fake_gl.normal, fake_gl.texture_coords, fake_gl.polygon_mode,
          fake_gl.blend_src, fake_gl.blend_dst, fake_gl.list_base,
          {fake_gl.viewport[0], fake_gl.viewport[1], fake_gl.viewport[2], fake_gl.viewport[3]}};
}

// Reads the start state and replays it, as stream_replay does.
void replay_start_state(const RealNames& names, const std::vector<GlCall>& calls) {
  FrameRecording recording{calls, names.font_base, {names.texture_ids[0], names.texture_ids[1]}, ""};
  ReplayFrame frame;
  std::string error;
  ASSERT_TRUE(make_replay(recording, names, &frame, &error)) << error;
  replay_frame(frame);
}

void frames(int n) {
  for (int i = 0; i < n; ++i) {
    draw_viewer_frame();
    frame_saw_keys();
  }
}

// A key or button held for two frames, then a frame without it.
void press(int key) {
  keys[key] = 1;
  frames(2);
  keys[key] = 0;
  frames(1);
}

class ReplayStartState : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_fake_platform();
    reset_fake_gl();
    std::memset(keys, 0, sizeof keys);
    fullscreen = false;
    modeling_mode = false;
    ASSERT_TRUE(open_render_window("Spindora", 800, 600, 16, false));
  }
  void TearDown() override {
    close_render_window();
    delete curve_editor;
    curve_editor = nullptr;
    std::memset(keys, 0, sizeof keys);
    modeling_mode = false;
    wireframe_on = false;
    lighting_on = false;
    fullscreen = true;
  }
  WorkingDirectory in_source_tree;  // scene setup reads data/
};

struct Case {
  const char* name;
  void (*set_up)();
  // Whether the frames draw in a projection that a window just opened does
  // not have (set once, outside every frame): a replay without the start
  // state draws in the wrong one.
  bool projection_set_before;
};

const Case cases[] = {
    {"gallery", [] { frames(3); }, false},
    {"gallery lit, wire-frame", [] {
       press('L');
       press('P');
       frames(2);
     }, false},
    {"modeler with three points", [] {
       press('M');
       for (int i = 0; i < 3; ++i) {
         fake_platform.cursor_x = 100 + 200 * i;
         fake_platform.cursor_y = 300 - 50 * i;
         press(VK_LBUTTON);
       }
       frames(2);
     }, true},
};

TEST_F(ReplayStartState, MadeAgainOverAFreshWindowItLeavesTheStateTheProgramsFramesLeft) {
  const RealNames names{font_base, {texture_ids[0], texture_ids[1]}};
  std::vector<GlCall> fresh_window;
  std::string error;
  ASSERT_TRUE(read_start_state(names, names, &fresh_window, &error)) << error;
  const FollowedState at_open = followed();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    replay_start_state(names, fresh_window);
    ASSERT_TRUE(followed() == at_open);
    c.set_up();
    const FollowedState program = followed();
    std::vector<GlCall> start;
    ASSERT_TRUE(read_start_state(names, names, &start, &error)) << error;

    replay_start_state(names, fresh_window);
    EXPECT_EQ(followed().projection != program.projection, c.projection_set_before);
    replay_start_state(names, start);
    EXPECT_TRUE(followed() == program);
  }
  // The modeler's frames draw in the editor plane with the font texture bound.
  EXPECT_EQ(fake_gl.bound_texture, texture_ids[0]);
  EXPECT_EQ(fake_gl.projection.back()[0], static_cast<float>(2.0 / 800.0));
}

TEST_F(ReplayStartState, RecordedNamesAreMappedToTheReplaysOwn) {
  press('M');
  const RealNames context{font_base, {texture_ids[0], texture_ids[1]}};
  // Another numbering of the same lists and textures, as a recording copy
  // of the program has them.
  const RealNames copy{context.font_base + 1000, {context.texture_ids[0] + 50, context.texture_ids[1] + 50}};
  std::vector<GlCall> start;
  std::string error;
  ASSERT_TRUE(read_start_state(context, copy, &start, &error)) << error;
  std::vector<double> bound;
  for (const GlCall& call : start) {
    if (call.name == "glBindTexture") bound = call.args;
  }
  ASSERT_EQ(bound.size(), 2u);
  EXPECT_EQ(bound[1], copy.texture_ids[0]);

  const FollowedState program = followed();
  fake_gl.bound_texture = 0;
  fake_gl.list_base = 0;
  FrameRecording recording{start, copy.font_base, {copy.texture_ids[0], copy.texture_ids[1]}, ""};
  ReplayFrame frame;
  ASSERT_TRUE(make_replay(recording, context, &frame, &error)) << error;
  replay_frame(frame);
  EXPECT_TRUE(followed() == program);
}

TEST_F(ReplayStartState, AFrameStartedInsideAPushedMatrixCannotBeSetAgain) {
  glPushMatrix();
  const RealNames names{font_base, {texture_ids[0], texture_ids[1]}};
  std::vector<GlCall> start;
  std::string error;
  EXPECT_FALSE(read_start_state(names, names, &start, &error));
  EXPECT_NE(error.find("matrix stack"), std::string::npos) << error;
  glPopMatrix();
}

}  // namespace
