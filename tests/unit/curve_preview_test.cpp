// The modeler's preview (P) on the fakes: off until P, and then only
// added to the modeler's frame (its own calls and the state it ends in
// stay as they were); the surface it draws is the one finishing gives,
// turning with the clock; and the outline check's verdict shows as the
// frame's colour and on the status line.
#include "modeler/curve_preview.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/keycodes.h"
#include "render/font.h"
#include "render/frame_timer.h"
#include "render/textures.h"
#include "state/animation.h"
#include "state/profile.h"
#include "state/status_line.h"
#include "surface/mesh.h"
#include "surface/outline_check.h"
#include "tests/unit/modeler_gl_trace.h"
#include "tests/unit/modeler_state.h"

namespace {

class CurvePreview : public ModelerStateTest {
 protected:
  void SetUp() override {
    ModelerStateTest::SetUp();
    modeling_mode = true;
    curve_preview_on = false;
    smooth_normals_on = true;
    animation_on = true;
    animation_phase = 0.25f;
    surface_kind = 3;
    fake_platform.client_width = 800;
    fake_platform.client_height = 600;
    kept_textures_[0] = texture_ids[0];
    kept_textures_[1] = texture_ids[1];
    texture_ids[0] = 11;  // font
    texture_ids[1] = 12;  // surface
    status_line[0] = '\0';
    timer_start(frame_timer);
    set_up_editor_view();
    // No verdict left from an earlier test: a curve without points is
    // judged at once, as having nothing to refuse.
    CurveEditor empty(bezier_kind);
    draw_curve_preview(empty);
    fake_gl.calls.clear();
  }
  void TearDown() override {
    curve_preview_on = false;
    surface_kind = 0;
    texture_ids[0] = kept_textures_[0];
    texture_ids[1] = kept_textures_[1];
    status_line[0] = '\0';
    ModelerStateTest::TearDown();
  }
  // One frame at (x, y) with these keys, a 40th of a second after the last
  // (so the frame rate text is the same in every frame); the call record
  // holds this frame alone.
  static void frame(int x, int y, std::initializer_list<int> pressed = {}) {
    fake_gl.calls.clear();
    fake_platform.counter_value += fake_platform.counter_frequency / 40;
    fake_platform.cursor_x = x;
    fake_platform.cursor_y = y;
    for (int key : pressed) keys[key] = 1;
    draw_modeler_frame();
  }
  static void clicks(std::initializer_list<std::pair<int, int>> at) {
    for (const auto& p : at) frame(p.first, p.second, {VK_LBUTTON});
  }
  unsigned kept_textures_[2] = {0, 0};
};

// The GL state a modeler frame leaves, as far as a later frame can see it.
struct EndState {
  std::set<GLenum> enabled;
  GLuint texture;
  std::vector<int> viewport;
  Mat4 projection, modelview;
  GLenum matrix_mode;
  size_t projection_depth, modelview_depth;
  std::array<float, 4> colour;
  bool operator==(const EndState& o) const {
    return enabled == o.enabled && texture == o.texture && viewport == o.viewport && projection == o.projection &&
           modelview == o.modelview && matrix_mode == o.matrix_mode && projection_depth == o.projection_depth &&
           modelview_depth == o.modelview_depth && colour == o.colour;
  }
};

EndState end_state() {
  return {fake_gl.enabled,
          fake_gl.bound_texture,
          {fake_gl.viewport[0], fake_gl.viewport[1], fake_gl.viewport[2], fake_gl.viewport[3]},
          gl_projection(),
          gl_modelview(),
          fake_gl.matrix_mode,
          fake_gl.projection.size(),
          fake_gl.modelview.size(),
          fake_gl.color};
}

bool same_call(const GlCall& a, const GlCall& b) { return a.name == b.name && a.args == b.args; }

// The calls between the preview's glBegin(GL_QUADS) and its glEnd.
std::vector<GlCall> quads_block() {
  std::vector<GlCall> out;
  for (size_t i = 0; i < fake_gl.calls.size(); ++i) {
    const GlCall& c = fake_gl.calls[i];
    if (c.name == "glBegin" && c.args[0] == GL_QUADS) {
      for (size_t j = i; j < fake_gl.calls.size() && fake_gl.calls[j].name != "glEnd"; ++j) {
        out.push_back(fake_gl.calls[j]);
      }
      break;
    }
  }
  return out;
}

TEST_F(CurvePreview, PAddsThePreviewToTheFrameAndChangesNothingElse) {
  frame(100, 100, {'M'});
  clicks({{100, 500}, {300, 150}, {500, 450}});
  frame(600, 400);
  frame(600, 400);
  const std::vector<GlCall> without = fake_gl.calls;
  const EndState state_without = end_state();
  EXPECT_EQ(gl_count("glViewport"), 0) << "off by default";

  frame(600, 400, {'P'});
  EXPECT_TRUE(curve_preview_on);
  EXPECT_EQ(keys['P'], 0) << "one toggle per press";
  const std::vector<GlCall> with = fake_gl.calls;
  EXPECT_EQ(end_state(), state_without) << "the preview leaves the modeler's state as it found it";
  EXPECT_EQ(animation_phase, 0.25f) << "the animation does not step";
  EXPECT_EQ(surface_kind, 3);
  EXPECT_TRUE(animation_on);

  // The frame with the preview is the frame without it and one block of
  // calls more, inserted after the cursor is read and before the cross.
  size_t prefix = 0;
  while (prefix < without.size() && same_call(without[prefix], with[prefix])) ++prefix;
  size_t suffix = 0;
  while (suffix < without.size() - prefix && same_call(without[without.size() - 1 - suffix], with[with.size() - 1 - suffix]))
    ++suffix;
  EXPECT_EQ(prefix + suffix, without.size()) << "the modeler's own calls changed";
  ASSERT_GT(with.size(), without.size() + 800) << "no surface drawn";
  EXPECT_EQ(without[prefix].name, "glBegin") << "the preview comes before the cursor cross";
  const std::vector<GlCall> block(with.begin() + static_cast<long>(prefix),
                                  with.end() - static_cast<long>(suffix));
  // In the top-right quarter, lit, textured with the surface image, depth
  // tested against a cleared depth buffer.
  auto index_of = [&](const std::string& name, double arg) {
    for (size_t i = 0; i < block.size(); ++i)
      if (block[i].name == name && (block[i].args.empty() || block[i].args[0] == arg)) return static_cast<int>(i);
    return -1;
  };
  ASSERT_GE(index_of("glViewport", 400), 0);
  EXPECT_EQ(block[index_of("glViewport", 400)].args, (std::vector<double>{400, 300, 400, 300}));
  const int quads = index_of("glBegin", GL_QUADS);
  ASSERT_GE(quads, 0);
  for (GLenum cap : {GL_DEPTH_TEST, GL_LIGHTING, GL_TEXTURE_2D}) {
    const int on = index_of("glEnable", cap);
    EXPECT_GE(on, 0) << cap;
    EXPECT_LT(on, quads) << cap;
  }
  EXPECT_LT(index_of("glClear", GL_DEPTH_BUFFER_BIT), quads);
  EXPECT_LT(index_of("glBindTexture", GL_TEXTURE_2D), quads);
  EXPECT_EQ(block[index_of("glBindTexture", GL_TEXTURE_2D)].args[1], 12);
  EXPECT_GE(index_of("gluPerspective", 45), 0);

  frame(600, 400, {'P'});
  EXPECT_FALSE(curve_preview_on);
  ASSERT_EQ(fake_gl.calls.size(), without.size()) << "P again: the designed frame";
  for (size_t i = 0; i < without.size(); ++i) EXPECT_TRUE(same_call(fake_gl.calls[i], without[i])) << i;
}

// The preview draws what finishing gives (a Hermite curve: the Bezier
// profile of its points), as the viewer draws surface 9, in the viewer's
// normals (V), turning about the axis with the clock.
TEST_F(CurvePreview, ThePreviewIsTheSurfaceThatFinishingGives) {
  struct Case {
    const char* name;
    int32_t kind;
    bool smooth;
    std::vector<std::pair<int, int>> clicks;
  };
  const Case cases[] = {
      {"bezier, smooth", bezier_kind, true, {{100, 500}, {300, 150}, {500, 450}}},
      {"bezier, faceted", bezier_kind, false, {{50, 550}, {400, 50}}},
      {"hermite, its last tangent missing", hermite_kind, true, {{100, 500}, {150, 400}, {400, 200}, {450, 150}, {700, 500}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    smooth_normals_on = c.smooth;
    curve_kind = c.kind;
    frame(100, 100, {'M'});
    for (const auto& p : c.clicks) frame(p.first, p.second, {VK_LBUTTON});
    frame(650, 420);
    fake_platform.milliseconds = 1000;
    frame(650, 420, {'P'});
    const std::vector<GlCall> preview = quads_block();
    ASSERT_FALSE(preview.empty());
    const std::vector<GlCall> rotations = gl_calls_named("glRotatef");
    ASSERT_FALSE(rotations.empty());
    EXPECT_EQ(rotations.back().args, (std::vector<double>{30, 1, 0, 0})) << "30 degrees a second about x";
    fake_platform.milliseconds = 2500;
    frame(650, 420);
    EXPECT_EQ(gl_calls_named("glRotatef").back().args[0], 75);

    frame(650, 420, {'K'});
    ASSERT_FALSE(modeling_mode);
    fake_gl.calls.clear();
    surface_kind = 9;
    animation_on = false;
    if (c.smooth) draw_smooth_surface(20, 40);
    else draw_faceted_surface(20, 40);
    const std::vector<GlCall> finished = quads_block();
    ASSERT_EQ(preview.size(), finished.size());
    for (size_t i = 0; i < preview.size(); ++i) ASSERT_TRUE(same_call(preview[i], finished[i])) << i;
  }
}

// The frame is grey; red, with "Not printable: " and the check's reason on
// the status line, for an outline that printing would refuse. A fresh status
// message goes before the reason; without two points there is no surface
// and nothing to judge.
TEST_F(CurvePreview, ARefusedOutlineGetsARedFrameAndItsReasonOnTheStatusLine) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> clicks;
    std::pair<int, int> cursor;
    bool refused;
  };
  const Case cases[] = {
      {"an arch from the axis to the axis", {{0, 599}, {400, 0}}, {799, 599}, false},
      {"both ends at the same x", {{200, 500}, {400, 200}}, {200, 450}, true},
      {"one click, the cursor on it: no area", {{300, 300}}, {300, 300}, true},
      {"no click yet", {}, {300, 300}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    frame(100, 100, {'M'});
    for (const auto& p : c.clicks) frame(p.first, p.second, {VK_LBUTTON});
    // The preview shows the curve as the last frame left it: from the frame
    // after P on, its end is at the cursor; 150 ms later it is judged.
    frame(c.cursor.first, c.cursor.second, {'P'});
    frame(c.cursor.first, c.cursor.second);
    EXPECT_EQ(curve_preview_problem(), "") << "judged before resting";
    fake_platform.milliseconds += 150;
    frame(c.cursor.first, c.cursor.second);

    const std::vector<TracedPrimitive> primitives = traced_primitives();
    const TracedPrimitive* loop = nullptr;
    for (const TracedPrimitive& p : primitives)
      if (p.mode == GL_LINE_LOOP) loop = &p;
    ASSERT_NE(loop, nullptr) << "no frame";
    ASSERT_EQ(loop->vertices.size(), 4u);
    EXPECT_EQ(loop->vertices[0].colour, c.refused ? red : (Rgb{0.5f, 0.5f, 0.5f}));
    // Through the quarter's edge pixels: x 400 and 799, y 300 and 599 from
    // the bottom, in the editor plane's units (-1 .. 799 by 0 .. 600).
    EXPECT_FLOAT_EQ(loop->vertices[0].x, 399.5f);
    EXPECT_FLOAT_EQ(loop->vertices[1].x, 798.5f);
    EXPECT_FLOAT_EQ(loop->vertices[0].y, 300.5f);
    EXPECT_FLOAT_EQ(loop->vertices[2].y, 599.5f);
    EXPECT_EQ(fake_gl.color, (std::array<float, 4>{1, 1, 1, 1})) << "the colour is put back";
    EXPECT_EQ(quads_block().empty(), c.clicks.empty());

    int32_t count = 0;
    Vec3f* profile = curve_editor->curve_to_profile(count);
    const std::string reason = count >= 2 ? curve_outline_problem(profile, count) : std::string();
    delete[] profile;
    EXPECT_EQ(reason.empty(), !c.refused) << reason;
    EXPECT_EQ(curve_preview_problem(), reason);
    const std::vector<PrintedText> texts = printed_texts();
    const bool on_status_row = !texts.empty() && texts.back().row == bottom_text_row();
    EXPECT_EQ(on_status_row, c.refused);
    if (on_status_row) {
      // As long as the row is wide, cut to it like every status line.
      EXPECT_EQ(texts.back().text, fit_status_line(("Not printable: " + reason).c_str(), text_columns()));
    }
    EXPECT_STREQ(status_line, "") << "the reason is shown, not set (nor written to stderr each frame)";

    if (c.refused) {
      set_status_line("Curve saved as curve-1.spdcurve");
      frame(c.cursor.first, c.cursor.second);
      EXPECT_EQ(printed_texts().back().text, "Curve saved as curve-1.spdcurve") << "a fresh message goes first";
    }
  }
}

// The check is slow, so a curve whose end follows the moving pointer is
// judged once it has rested for 150 ms; until then the last verdict stands.
TEST_F(CurvePreview, AMovingCurveIsJudgedOnceItRests) {
  frame(100, 100, {'M'});
  clicks({{200, 500}, {400, 200}});
  frame(200, 450, {'P'});
  frame(200, 450);
  fake_platform.milliseconds += 150;
  frame(200, 450);
  ASSERT_FALSE(curve_preview_problem().empty()) << "both ends at the same x";
  const std::string refused = curve_preview_problem();
  // To and fro between the judged place and a printable one: never at rest.
  for (int k = 0; k < 40; ++k) {
    fake_platform.milliseconds += 10;
    frame(k % 2 ? 200 : 600, 450);
    ASSERT_EQ(curve_preview_problem(), refused) << "judged while moving to and fro, frame " << k;
  }
  for (int x = 210; x <= 700; x += 10) {
    fake_platform.milliseconds += 10;
    frame(x, 450);
    ASSERT_EQ(curve_preview_problem(), refused) << "judged while moving, at " << x;
  }
  // The preview shows the curve as the last frame left it: from this frame
  // on it holds still.
  fake_platform.milliseconds += 10;
  frame(700, 450);
  fake_platform.milliseconds += 149;
  frame(700, 450);
  EXPECT_EQ(curve_preview_problem(), refused) << "judged before resting 150 ms";
  fake_platform.milliseconds += 1;
  frame(700, 450);
  EXPECT_EQ(curve_preview_problem(), "") << "the end moved away: printable";
  for (const TracedPrimitive& p : traced_primitives()) {
    if (p.mode == GL_LINE_LOOP) {
      EXPECT_EQ(p.vertices[0].colour, (Rgb{0.5f, 0.5f, 0.5f})) << "a grey frame again";
    }
  }
}

}  // namespace
