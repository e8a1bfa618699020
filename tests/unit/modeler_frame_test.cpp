// The modeler frame on the fakes: its order of GL work, the modeler's keys,
// finishing and the return to the viewer, the overlay, and frames that find
// no editor (after the window was re-created, or when M was released before
// the first modeler frame).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/render_window.h"
#include "modeler/curve_editor.h"
#include "platform/keycodes.h"
#include "render/font.h"
#include "render/frame_timer.h"
#include "render/textures.h"
#include "state/status_line.h"
#include "surface/profile.h"
#include "tests/fakes/fake_platform.h"
#include "tests/unit/modeler_gl_trace.h"
#include "tests/unit/modeler_state.h"
#include "tests/unit/source_tree.h"
#include "viewer/camera.h"
#include "viewer/viewer_frame.h"

namespace {

class ModelerFrame : public ModelerStateTest {
 protected:
  void SetUp() override {
    ModelerStateTest::SetUp();
    modeling_mode = true;
    fake_platform.client_width = 640;
    fake_platform.client_height = 480;
    timer_start(frame_timer);
  }
  WorkingDirectory in_source_tree;  // re-opening the window runs scene setup, which reads data/

  // One frame with the cursor at (x, y) and the given keys pressed; the call
  // records of GL and platform hold this frame only.
  static void frame(int x, int y, std::initializer_list<int> pressed = {}) {
    fake_gl.calls.clear();
    fake_platform.calls.clear();
    fake_platform.cursor_x = x;
    fake_platform.cursor_y = y;
    for (int key : pressed) keys[key] = 1;
    draw_modeler_frame();
  }
};

// The projection maps the editor's plane (x -1..799, y 0..600) onto the
// whole viewport.
void expect_editor_projection(int width, int height, const std::string& what) {
  const std::array<double, 3> low = mat_apply(gl_projection(), -1, 0, 0);
  const std::array<double, 3> high = mat_apply(gl_projection(), 799, 600, 0);
  EXPECT_NEAR(low[0], -1, 1e-9) << what;
  EXPECT_NEAR(low[1], -1, 1e-9) << what;
  EXPECT_NEAR(high[0], 1, 1e-9) << what;
  EXPECT_NEAR(high[1], 1, 1e-9) << what;
  EXPECT_EQ(fake_gl.viewport[2], width) << what;
  EXPECT_EQ(fake_gl.viewport[3], height) << what;
}

TEST_F(ModelerFrame, FrameDoesItsGlWorkInOrder) {
  fake_gl.color = {0.3f, 0.6f, 0.9f, 1.0f};
  frame(100, 200, {'M'});

  // Set-up, then the cross in the colour found, then white for the curve.
  const std::vector<std::string> prefix = {"glDisable", "glDisable", "glDisable", "glClear",   "glLoadIdentity",
                                           "glBegin",   "glVertex2i", "glVertex2i", "glVertex2i", "glVertex2i",
                                           "glEnd",     "glColor3f"};
  ASSERT_GE(fake_gl.calls.size(), prefix.size());
  for (size_t i = 0; i < prefix.size(); ++i) EXPECT_EQ(fake_gl.calls[i].name, prefix[i]) << i;
  EXPECT_EQ(fake_gl.calls[0].args[0], GL_TEXTURE_2D);
  EXPECT_EQ(fake_gl.calls[1].args[0], GL_DEPTH_TEST);
  EXPECT_EQ(fake_gl.calls[2].args[0], GL_LIGHTING);
  EXPECT_EQ(fake_gl.calls[3].args[0], GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(fake_gl.calls[5].args[0], GL_LINES);
  const std::vector<std::vector<double>> cross = {{105, 399}, {95, 399}, {100, 404}, {100, 394}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(fake_gl.calls[6 + i].args, cross[i]) << i;
  EXPECT_EQ(traced_primitives({0.3f, 0.6f, 0.9f})[0].vertices[0].colour, (Rgb{0.3f, 0.6f, 0.9f}));
  EXPECT_EQ(fake_gl.calls[11].args, (std::vector<double>{1, 1, 1}));

  // The overlay ends the frame with texturing off again.
  int texture_enables = 0;
  for (const GlCall& c : gl_calls_named("glEnable")) texture_enables += c.args[0] == GL_TEXTURE_2D;
  EXPECT_EQ(texture_enables, 1);
  EXPECT_EQ(fake_gl.calls.back().name, "glDisable");
  EXPECT_EQ(fake_gl.calls.back().args[0], GL_TEXTURE_2D);
  EXPECT_EQ(fake_gl.color, (std::array<float, 4>{1, 1, 1, 1}));
  EXPECT_EQ(fake_call_count("set_cursor"), 0) << "the modeler never recentres the cursor while editing";

  // The cursor was read in this frame and the numbers went into fps_text
  // after the rate was printed: the last one is 599 - y.
  EXPECT_EQ(cursor_pos[0], 100);
  EXPECT_EQ(cursor_pos[1], 200);
  EXPECT_STREQ(fps_text, "399");
  frame(123, 650);
  EXPECT_STREQ(fps_text, "-51");
}

TEST_F(ModelerFrame, HeldLeftButtonInsertsOncePerPress) {
  frame(10, 10, {'M'});
  window_proc(button_record(true, VK_LBUTTON));
  for (int i = 0; i < 3; ++i) frame(50 + i, 60);
  EXPECT_EQ(curve_editor->point_count, 1);
  EXPECT_EQ(keys[VK_LBUTTON], 0);
  window_proc(button_record(false, VK_LBUTTON));
  frame(70, 80);
  window_proc(button_record(true, VK_LBUTTON));
  frame(90, 100);
  frame(95, 105);
  EXPECT_EQ(curve_editor->point_count, 2);
  EXPECT_EQ(curve_editor->points[1].x, 90.0f);
}

TEST_F(ModelerFrame, KindKeysChooseTheNextCurveOnly) {
  frame(10, 10, {'M'});
  frame(20, 20, {VK_LBUTTON});
  CurveEditor* const editor = curve_editor;

  frame(30, 30, {'2'});
  EXPECT_EQ(curve_kind, 2);
  EXPECT_EQ(keys['2'], 0);
  EXPECT_EQ(curve_editor, editor);
  EXPECT_EQ(curve_editor->kind, 1);
  EXPECT_EQ(curve_editor->point_count, 1);

  // 1 wins over 2 in the same frame; 2 stays set and acts in the next one.
  frame(30, 30, {'1', '2'});
  EXPECT_EQ(curve_kind, 1);
  EXPECT_EQ(keys['1'], 0);
  EXPECT_EQ(keys['2'], 1);
  frame(30, 30);
  EXPECT_EQ(curve_kind, 2);
  EXPECT_EQ(keys['2'], 0);

  // M discards the curve and starts an empty one of the chosen kind.
  frame(40, 40, {'M'});
  ASSERT_NE(curve_editor, nullptr);
  EXPECT_EQ(curve_editor->kind, 2);
  EXPECT_EQ(curve_editor->point_count, 0);
  EXPECT_EQ(curve_editor->points, nullptr);
  EXPECT_EQ(keys['M'], 0);
  EXPECT_TRUE(modeling_mode);
  EXPECT_EQ(profile_point_count, 3) << "discarding a curve leaves the profile alone";
}

TEST_F(ModelerFrame, FinishingReturnsToTheViewer) {
  struct Case {
    const char* name;
    std::vector<int> pressed;
    bool full;
    int width, height;
  };
  const Case cases[] = {
      {"right button, windowed", {VK_RBUTTON}, false, 640, 480},
      {"K, windowed", {'K'}, false, 640, 480},
      {"K and right button, full-screen", {'K', VK_RBUTTON}, true, 800, 600},
  };
  for (const Case& c : cases) {
    SetUp();
    fullscreen = c.full;
    set_up_editor_view();  // as the viewer sets it when M enters the modeler
    frame(10, 10, {'M'});
    frame(20, 30, {VK_LBUTTON});
    frames_per_second = -1.0f;
    std::strcpy(fps_text, "unchanged");
    const FrameTimer timer_before = frame_timer;
    fake_platform.counter_value += 5000;

    for (int key : c.pressed) keys[key] = 1;
    frame(40, 50);

    EXPECT_FALSE(modeling_mode) << c.name;
    EXPECT_EQ(curve_editor, nullptr) << c.name;
    EXPECT_EQ(keys['K'], 0) << c.name;
    EXPECT_EQ(keys[VK_RBUTTON], 0) << c.name;
    // The pointer's pixel (40, 50) as the point of the 800 x 600 screen under
    // it: (50, 63) in the 640 x 480 client, itself at 800 x 600.
    ASSERT_EQ(profile_point_count, 2) << c.name;
    EXPECT_FLOAT_EQ(profile_points[1].x, (c.full ? 40 : 50) / 799.0f) << c.name;
    EXPECT_FLOAT_EQ(profile_points[1].y, (c.full ? 549 : 599 - 63) / 599.0f) << c.name;

    // Texture and depth back on, the perspective of the client area or the
    // display mode, the cursor at the camera's rest point.
    EXPECT_TRUE(fake_gl.enabled.count(GL_TEXTURE_2D)) << c.name;
    EXPECT_TRUE(fake_gl.enabled.count(GL_DEPTH_TEST)) << c.name;
    const std::vector<GlCall> perspective = gl_calls_named("gluPerspective");
    ASSERT_EQ(perspective.size(), 1u) << c.name;
    EXPECT_EQ(perspective[0].args, (std::vector<double>{45, double(c.width) / c.height, 0.1, 100})) << c.name;
    EXPECT_EQ(fake_gl.viewport[2], c.width) << c.name;
    EXPECT_EQ(fake_gl.viewport[3], c.height) << c.name;
    EXPECT_EQ(fake_call_count("client_size"), c.full ? 0 : 1) << c.name;
    EXPECT_EQ(fake_platform.calls.back(), "set_cursor:400,300") << c.name;

    // No overlay, and the frame timer neither read nor restarted.
    EXPECT_EQ(gl_count("glCallLists"), 0) << c.name;
    EXPECT_EQ(gl_count("glDisable"), 3) << c.name << ": only the frame's own set-up";
    EXPECT_STREQ(fps_text, "unchanged") << c.name;
    EXPECT_EQ(frames_per_second, -1.0f) << c.name;
    EXPECT_EQ(frame_timer.start_count, timer_before.start_count) << c.name;
    EXPECT_EQ(frame_timer.start_ms, timer_before.start_ms) << c.name;
  }
}

// The frame rate, the cursor position and the kind line on row 0; the help
// while H is held, its credit line in (0.9, 0.9, 1.0).
TEST_F(ModelerFrame, OverlayTexts) {
  curve_kind = 2;
  frame(10, 10, {'M'});
  fake_platform.counter_value += fake_platform.counter_frequency / 40;
  frame(123, 0);

  char rate[20];
  format_general4(frames_per_second, rate);
  EXPECT_STREQ(rate, "40.");
  std::vector<PrintedText> expected = {
      {0, 0, 0, rate, white},          {35, 0, 1, "Mys: x =", white}, {48, 0, 1, "y =", white},
      {44, 0, 1, "123", white},        {52, 0, 1, "599", white},      {10, 0, 1, "Type of curve: Bezier", white},
  };
  auto expect_texts = [](const std::vector<PrintedText>& want, const std::string& what) {
    const std::vector<PrintedText> got = printed_texts();
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got[i].column, want[i].column) << what << " " << i;
      EXPECT_EQ(got[i].row, want[i].row) << what << " " << i;
      EXPECT_EQ(got[i].set, want[i].set) << what << " " << i;
      EXPECT_EQ(got[i].colour, want[i].colour) << what << " " << i;
      if (!want[i].text.empty()) {
        EXPECT_EQ(got[i].text, want[i].text) << what << " " << i;
      }
    }
  };
  expect_texts(expected, "a Hermite editor, no help");

  fake_platform.counter_value += fake_platform.counter_frequency / 50;
  frame(200, 700, {'H'});
  format_general4(frames_per_second, rate);
  expected[0].text = rate;
  expected[3].text = "200";
  expected[4].text = "-101";
  const Rgb credit = {0.9f, 0.9f, 1.0f};
  expected.insert(expected.end(), {{10, 3, 0, "Program: Spindora - modeling control curve", white},
                                   {13, 4, 0, "", credit},
                                   {14, 6, 0, "Controls:", white},
                                   {15, 8, 1, "left mouse button - insert point", white},
                                   {15, 9, 1, "right mouse button - end of creating curves", white},
                                   // Below the designed lines, the keys added since.
                                   {15, 10, 1, "S - save curve to file", white},
                                   {15, 11, 1, "Backspace - take back last click", white},
                                   {15, 12, 1, "middle mouse button - drag point", white},
                                   {15, 13, 1, "P - on/off preview of surface", white},
                                   {15, 14, 1, "F12 - save picture as PNG file", white}});
  expect_texts(expected, "help held");
  const std::string credit_line = printed_texts()[7].text;
  EXPECT_FALSE(credit_line.empty());
  EXPECT_LE(credit_line.size(), 60u);
  EXPECT_EQ(fake_gl.color, (std::array<float, 4>{1, 1, 1, 1}));
}

// The status line comes last, on the bottom row, while it is fresh; an
// empty one prints nothing.
TEST_F(ModelerFrame, StatusLineIsPrintedOnTheBottomRowWhileFresh) {
  frame(10, 10, {'M'});
  const size_t texts = printed_texts().size();
  fake_platform.milliseconds = 1000;
  set_status_line("saved modeler-20261224-183012.png in /home/ann/Documents/Spindora");
  frame(10, 10);
  const std::vector<PrintedText> got = printed_texts();
  ASSERT_EQ(texts + 1, got.size());
  EXPECT_EQ(0, got.back().column);
  EXPECT_EQ(36, got.back().row);
  EXPECT_EQ(0, got.back().set);
  EXPECT_EQ("saved modeler-20261224-183012.png in /home/ann/Documents/Spindora", got.back().text);
  fake_platform.milliseconds = 5000;
  frame(10, 10);
  EXPECT_EQ(texts, printed_texts().size());
}

// A modeler frame without an editor starts a fresh, empty curve of
// curve_kind in the editor projection with the font texture bound, and the
// user goes on modeling. The lost editor had points, so any use of its freed
// arrays shows under AddressSanitizer.
TEST_F(ModelerFrame, FrameWithoutEditorStartsAFreshCurve) {
  enum Loss { window_recreated, curve_data_freed, m_released };
  struct Case {
    const char* name;
    Loss loss;
    bool full;
    int width, height;
  };
  const Case cases[] = {
      {"window re-created, windowed", window_recreated, false, 640, 480},
      {"window re-created, full-screen", window_recreated, true, 800, 600},
      {"curve data freed", curve_data_freed, false, 640, 480},
      {"M released before the first frame", m_released, false, 640, 480},
  };
  for (const Case& c : cases) {
    SetUp();
    fullscreen = c.full;
    if (c.loss != m_released) {
      frame(10, 10, {'M'});
      frame(20, 30, {VK_LBUTTON});
      frame(25, 35, {VK_LBUTTON});
      ASSERT_EQ(curve_editor->point_count, 2) << c.name;
    }
    curve_kind = 2;
    if (c.loss == window_recreated) {
      // F1 as the main loop does it, from the other form into this one;
      // modeling_mode is left set.
      fullscreen = !c.full;
      close_render_window();
      fullscreen = !fullscreen;
      ASSERT_TRUE(open_render_window("Spindora", 800, 600, 16, fullscreen)) << c.name;
      ASSERT_EQ(fullscreen, c.full) << c.name;
    } else if (c.loss == curve_data_freed) {
      free_curve_data();
    }
    ASSERT_TRUE(modeling_mode) << c.name;
    ASSERT_EQ(curve_editor, nullptr) << c.name;

    frame(300, 400);
    ASSERT_NE(curve_editor, nullptr) << c.name;
    EXPECT_EQ(curve_editor->kind, 2) << c.name;
    EXPECT_EQ(curve_editor->point_count, 0) << c.name;
    EXPECT_TRUE(modeling_mode) << c.name;
    EXPECT_EQ(gl_count("glOrtho"), 1) << c.name;
    EXPECT_LT(gl_find("glOrtho"), gl_find("glBegin")) << c.name << ": projection before drawing";
    expect_editor_projection(c.width, c.height, c.name);
    const std::vector<GlCall> binds = gl_calls_named("glBindTexture");
    ASSERT_EQ(binds.size(), 1u) << c.name;
    EXPECT_EQ(binds[0].args, (std::vector<double>{GL_TEXTURE_2D, double(texture_ids[0])})) << c.name;

    // The fresh editor takes clicks and finishes like any other.
    frame(300, 400, {VK_LBUTTON});
    frame(350, 420);
    EXPECT_EQ(curve_editor->point_count, 1) << c.name;
    EXPECT_EQ(gl_count("glOrtho"), 0) << c.name << ": the projection is set once";
    frame(350, 420, {'K'});
    EXPECT_FALSE(modeling_mode) << c.name;
    EXPECT_EQ(profile_point_count, 1) << c.name;
    if (c.loss == window_recreated) close_render_window();
  }
}

}  // namespace
