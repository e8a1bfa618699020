// The curve editor: click sequences and the arrays and profile they give,
// and the lines each editing state draws, in order and colour.
#include "modeler/curve_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "platform/keycodes.h"
#include "surface/profile.h"
#include "tests/fakes/fake_platform.h"
#include "tests/unit/modeler_gl_trace.h"
#include "tests/unit/modeler_state.h"
#include "viewer/camera.h"
#include "viewer/viewer_frame.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator knows the size of every live allocation; GCC
// ships the function in its runtime without the header.
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* p);
#define SPINDORA_ALLOCATION_SIZES 1
#endif

namespace {

struct Click {
  int x, y;  // screen position of the cursor in that frame
  bool left;
};

// Starts with the default profile, which finishing must replace, also by an
// empty one.
class CurveEditing : public ModelerStateTest {
 protected:

  // One modeler frame with the cursor at (x, y) and the given keys pressed.
  static void frame(int x, int y, std::initializer_list<int> pressed) {
    fake_platform.cursor_x = x;
    fake_platform.cursor_y = y;
    for (int key : pressed) keys[key] = 1;
    draw_modeler_frame();
  }

  // One editing step on an editor outside the modeler frame, as the frame
  // runs it: cursor read, white set, edit, left button cleared.
  static void edit(CurveEditor& editor, Click c) {
    cursor_pos[0] = c.x;
    cursor_pos[1] = c.y;
    keys[VK_LBUTTON] = c.left ? 1 : 0;
    fake_gl.calls.clear();
    glColor3f(1, 1, 1);
    fake_gl.calls.clear();
    editor.edit_curve();
    keys[VK_LBUTTON] = 0;
  }
};

void expect_points(const Vec3f* actual, int32_t count, const std::vector<Vec3f>& expected, const std::string& what) {
  ASSERT_EQ(count, static_cast<int32_t>(expected.size())) << what;
  if (expected.empty()) {
    EXPECT_EQ(actual, nullptr) << what << ": no array without entries";
    return;
  }
  ASSERT_NE(actual, nullptr) << what;
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i].x, expected[i].x) << what << " " << i;
    EXPECT_EQ(actual[i].y, expected[i].y) << what << " " << i;
    EXPECT_EQ(actual[i].z, expected[i].z) << what << " " << i;
  }
#ifdef SPINDORA_ALLOCATION_SIZES
  // Every insertion takes an array of exactly the size the editor needs.
  EXPECT_EQ(__sanitizer_get_allocated_size(actual), expected.size() * sizeof(Vec3f)) << what;
#endif
}

// Screen position (x, y) in editor and in profile coordinates.
Vec3f at(int x, int y) { return {static_cast<float>(x), static_cast<float>(599 - y), 0.0f}; }
Vec3f profile_at(int x, int y) { return {x / 799.0f, (599 - y) / 599.0f, 0.0f}; }
Vec3f difference(Vec3f a, Vec3f b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// From entering the modeler (M still set) to finishing with K: the editor's
// arrays just before the finishing frame, and the profile after it.
TEST_F(CurveEditing, ClickSequencesGiveArraysAndProfile) {
  struct Case {
    const char* name;
    int kind;
    std::vector<Click> frames;
    std::vector<Vec3f> points, tangents;
    Click finish;
    std::vector<Vec3f> profile;
  };
  const Case cases[] = {
      {"bezier, no click", 1, {{5, 5, false}}, {}, {}, {300, 100, false}, {}},
      {"hermite, no click", 2, {{5, 5, false}}, {}, {}, {300, 100, false}, {}},
      {"bezier, one click: the last profile point is the cursor",
       1,
       {{100, 200, true}},
       {at(100, 200), at(100, 200)},
       {},
       {300, 100, false},
       {profile_at(100, 200), profile_at(300, 100)}},
      {"bezier, click and finish in one frame: the last two points coincide",
       1,
       {{100, 200, true}},
       {at(100, 200), at(100, 200)},
       {},
       {300, 100, true},
       {profile_at(100, 200), profile_at(300, 100), profile_at(300, 100)}},
      {"bezier, three clicks and moves: the trailing entry follows the cursor",
       1,
       {{10, 20, true}, {40, 50, false}, {60, 70, true}, {80, 90, true}, {95, 105, false}},
       {at(10, 20), at(60, 70), at(80, 90), at(95, 105)},
       {},
       {700, 500, false},
       {profile_at(10, 20), profile_at(60, 70), profile_at(80, 90), profile_at(700, 500)}},
      {"hermite, points and tangent ends alternate",
       2,
       {{10, 20, true}, {30, 20, true}, {50, 40, true}, {45, 45, false}, {70, 60, true}},
       {at(10, 20), at(50, 40)},
       {difference(at(30, 20), at(10, 20)), difference(at(70, 60), at(50, 40))},
       {0, 0, false},
       {profile_at(10, 20), profile_at(50, 40)}},
      {"hermite, the last point still lacks its tangent",
       2,
       {{10, 20, true}, {30, 20, true}, {50, 40, true}, {70, 60, true}, {90, 80, true}},
       {at(10, 20), at(50, 40), at(90, 80)},
       {difference(at(30, 20), at(10, 20)), difference(at(70, 60), at(50, 40))},
       {0, 0, false},
       {profile_at(10, 20), profile_at(50, 40), profile_at(90, 80)}},
      {"kind without editing", 3, {{10, 20, true}}, {}, {}, {0, 0, true}, {}},
  };

  for (const Case& c : cases) {
    SetUp();
    modeling_mode = true;
    curve_kind = c.kind;
    keys['M'] = 1;
    for (const Click& f : c.frames) {
      if (f.left) keys[VK_LBUTTON] = 1;
      frame(f.x, f.y, {});
    }
    ASSERT_NE(curve_editor, nullptr) << c.name;
    EXPECT_EQ(curve_editor->kind, c.kind) << c.name;
    const int32_t trailing = c.kind == 1 && curve_editor->point_count > 0 ? 1 : 0;
    expect_points(curve_editor->points, curve_editor->point_count + trailing, c.points, c.name);
    expect_points(curve_editor->tangents, curve_editor->tangent_count, c.tangents, c.name);

    if (c.finish.left) keys[VK_LBUTTON] = 1;
    frame(c.finish.x, c.finish.y, {'K'});
    EXPECT_EQ(curve_editor, nullptr) << c.name;
    EXPECT_FALSE(modeling_mode) << c.name;
    ASSERT_EQ(profile_point_count, static_cast<int32_t>(c.profile.size())) << c.name;
    if (c.profile.empty()) {
      EXPECT_EQ(profile_points, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(profile_points, nullptr) << c.name;
    for (size_t i = 0; i < c.profile.size(); ++i) {
      EXPECT_NEAR(profile_points[i].x, c.profile[i].x, 1e-6) << c.name << " " << i;
      EXPECT_NEAR(profile_points[i].y, c.profile[i].y, 1e-6) << c.name << " " << i;
      EXPECT_EQ(profile_points[i].z, 0.0f) << c.name << " " << i;
    }
#ifdef SPINDORA_ALLOCATION_SIZES
    EXPECT_EQ(__sanitizer_get_allocated_size(profile_points), c.profile.size() * sizeof(Vec3f)) << c.name;
#endif
  }
}

TEST_F(CurveEditing, ScreenCornersMapExactlyOntoTheProfileCorners) {
  CurveEditor editor(1);
  edit(editor, {0, 0, true});
  edit(editor, {799, 599, false});
  EXPECT_EQ(editor.points[0].x, 0.0f);
  EXPECT_EQ(editor.points[0].y, 599.0f);
  EXPECT_EQ(editor.points[1].x, 799.0f);
  EXPECT_EQ(editor.points[1].y, 0.0f);

  int32_t count = -1;
  Vec3f* profile = editor.curve_to_profile(count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(profile[0].x, 0.0f);
  EXPECT_EQ(profile[0].y, 1.0f);
  EXPECT_EQ(profile[1].x, 1.0f);
  EXPECT_EQ(profile[1].y, 0.0f);
  delete[] profile;
}

// A summary of one drawn primitive: its mode, the number of vertices, and
// the first and last vertex with their colours.
struct Drawn {
  GLenum mode;
  size_t vertices;
  Vec3f first, last;
  Rgb colour;
};

void expect_drawn(const std::vector<Drawn>& expected, const std::string& what) {
  std::vector<Drawn> actual;
  for (const TracedPrimitive& p : traced_primitives()) {
    if (p.mode == GL_LINES) {
      // One entry per line: the editor's lines and the construction lines.
      for (size_t i = 0; i + 1 < p.vertices.size(); i += 2) {
        const TracedVertex& a = p.vertices[i];
        const TracedVertex& b = p.vertices[i + 1];
        EXPECT_EQ(a.colour, b.colour) << what;
        actual.push_back({GL_LINES, 2, {float(a.x), float(a.y), float(a.z)}, {float(b.x), float(b.y), float(b.z)}, a.colour});
      }
    } else {
      const TracedVertex& a = p.vertices.front();
      const TracedVertex& b = p.vertices.back();
      actual.push_back(
          {p.mode, p.vertices.size(), {float(a.x), float(a.y), float(a.z)}, {float(b.x), float(b.y), float(b.z)}, a.colour});
    }
  }
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < expected.size(); ++i) {
    const std::string item = what + ", item " + std::to_string(i);
    EXPECT_EQ(actual[i].mode, expected[i].mode) << item;
    EXPECT_EQ(actual[i].vertices, expected[i].vertices) << item;
    EXPECT_EQ(actual[i].first.x, expected[i].first.x) << item;
    EXPECT_EQ(actual[i].first.y, expected[i].first.y) << item;
    EXPECT_EQ(actual[i].last.x, expected[i].last.x) << item;
    EXPECT_EQ(actual[i].last.y, expected[i].last.y) << item;
    EXPECT_EQ(actual[i].colour, expected[i].colour) << item;
  }
  EXPECT_EQ(fake_gl.color[0], 1.0f) << what << ": the colour is left white";
  EXPECT_EQ(fake_gl.color[1], 1.0f) << what;
  EXPECT_EQ(fake_gl.color[2], 1.0f) << what;
}

// Each state is reached by a click and then shown with the cursor moved on
// to c, so that the lines that end at the cursor can be told apart.
TEST_F(CurveEditing, HermiteStatesDrawTheirPreviewLinesInOrder) {
  const Vec3f p0 = at(100, 300), p1 = at(300, 250);
  const Vec3f tip0 = at(150, 200), tip1 = at(380, 320);
  const Vec3f c = at(420, 100);
  const Click move = {420, 100, false};

  CurveEditor editor(2);
  edit(editor, move);
  expect_drawn({}, "empty");

  edit(editor, {100, 300, true});
  edit(editor, move);
  expect_drawn({{GL_LINES, 2, p0, c, red}}, "first point: its tangent follows the cursor");

  edit(editor, {150, 200, true});
  edit(editor, move);
  expect_drawn({{GL_LINES, 2, p0, c, blue}, {GL_LINES, 2, p0, tip0, red}},
               "first tangent: chord to the cursor, then the fixed tangent");

  edit(editor, {300, 250, true});
  edit(editor, move);
  expect_drawn({{GL_LINE_STRIP, 101, p0, p1, white},
                {GL_LINES, 2, p0, p1, blue},
                {GL_LINES, 2, p0, tip0, red},
                {GL_LINES, 2, p1, c, red},
                {GL_LINES, 2, p0, tip0, red}},
               "second point: preview segment, its end tangent at the cursor");

  edit(editor, {380, 320, true});
  edit(editor, move);
  expect_drawn({{GL_LINES, 2, p1, c, blue},
                {GL_LINE_STRIP, 51, p0, p1, white},
                {GL_LINES, 2, p0, p1, blue},
                {GL_LINES, 2, p0, tip0, red},
                {GL_LINES, 2, p1, tip1, red}},
               "second tangent: chord to the cursor, then the complete segment");
}

TEST_F(CurveEditing, BezierStatesDrawTheCurveToTheCursor) {
  const Vec3f p0 = at(100, 300), p1 = at(300, 250), c = at(420, 100);
  const Click move = {420, 100, false};
  CurveEditor editor(1);
  edit(editor, move);
  expect_drawn({}, "empty: nothing but the frame's cross");

  edit(editor, {100, 300, true});
  edit(editor, move);
  expect_drawn({{GL_LINE_STRIP, 101, p0, c, white}, {GL_LINE_STRIP, 2, p0, c, blue}}, "one point");

  edit(editor, {300, 250, true});
  edit(editor, move);
  expect_drawn({{GL_LINE_STRIP, 101, p0, c, white}, {GL_LINE_STRIP, 3, p0, c, blue}}, "two points");
  const std::vector<TracedPrimitive> prims = traced_primitives();
  EXPECT_EQ(prims[1].vertices[1].x, p1.x);
  EXPECT_EQ(prims[1].vertices[1].y, p1.y);
}

// A finished editor shows only its curve, in 100 steps (Bezier) or 50 per
// segment (Hermite), and takes no more clicks.
TEST_F(CurveEditing, FinishedEditorShowsOnlyTheCurve) {
  CurveEditor bezier(1);
  edit(bezier, {100, 300, true});
  edit(bezier, {300, 250, true});
  bezier.finished = true;
  edit(bezier, {420, 100, true});
  EXPECT_EQ(bezier.point_count, 2);
  expect_drawn({{GL_LINE_STRIP, 101, at(100, 300), at(300, 250), white}}, "bezier");

  CurveEditor hermite(2);
  for (Click c : {Click{100, 300, true}, Click{150, 200, true}, Click{300, 250, true}, Click{380, 320, true}}) {
    edit(hermite, c);
  }
  hermite.finished = true;
  edit(hermite, {420, 100, true});
  EXPECT_EQ(hermite.point_count, 2);
  expect_drawn({{GL_LINE_STRIP, 51, at(100, 300), at(300, 250), white}}, "hermite");
}

// One editor step with any of the editing inputs: left click, Backspace,
// middle button held.
struct Step {
  int x, y;
  bool left = false, back = false, middle = false;
};

void step(CurveEditor& editor, Step s) {
  cursor_pos[0] = s.x;
  cursor_pos[1] = s.y;
  keys[VK_LBUTTON] = s.left;
  keys[VK_BACK] = s.back;
  keys[VK_MBUTTON] = s.middle;
  fake_gl.calls.clear();
  glColor3f(1, 1, 1);
  fake_gl.calls.clear();
  editor.edit_curve();
  keys[VK_LBUTTON] = 0;
  keys[VK_BACK] = 0;
  keys[VK_MBUTTON] = 0;
}

// Backspace takes back the last click, whatever it placed, down to the empty
// editor and no further; the arrays shrink with it, and clicks go on.
TEST_F(CurveEditing, BackspaceTakesBackTheLastClick) {
  struct Case {
    const char* name;
    int kind;
    std::vector<Step> steps;
    std::vector<Vec3f> points, tangents;  // Bezier points with the trailing entry
  };
  const Vec3f t0 = difference(at(30, 20), at(10, 20));
  const Case cases[] = {
      {"bezier: the last point goes, the trailing entry takes its slot",
       1,
       {{10, 20, true}, {40, 50, true}, {60, 70, true}, {95, 105, false, true}},
       {at(10, 20), at(40, 50), at(95, 105)},
       {}},
      {"bezier: down to empty, then a further Backspace does nothing, then a click",
       1,
       {{10, 20, true}, {1, 1, false, true}, {2, 2, false, true}, {7, 8, true}},
       {at(7, 8), at(7, 8)},
       {}},
      {"hermite: a point awaiting its tangent goes",
       2,
       {{10, 20, true}, {30, 20, true}, {50, 40, true}, {0, 0, false, true}},
       {at(10, 20)},
       {t0}},
      {"hermite: then the tangent, then the point",
       2,
       {{10, 20, true}, {30, 20, true}, {50, 40, true}, {0, 0, false, true}, {0, 0, false, true}},
       {at(10, 20)},
       {}},
      {"hermite: everything, and the next click is a point again",
       2,
       {{10, 20, true}, {30, 20, true}, {0, 0, false, true}, {0, 0, false, true}, {0, 0, false, true}, {5, 6, true}},
       {at(5, 6)},
       {}},
  };
  for (const Case& c : cases) {
    CurveEditor editor(c.kind);
    for (const Step& s : c.steps) step(editor, s);
    const int32_t trailing = c.kind == 1 && editor.point_count > 0 ? 1 : 0;
    expect_points(editor.points, editor.point_count + trailing, c.points, c.name);
    expect_points(editor.tangents, editor.tangent_count, c.tangents, c.name);
  }
}

// The middle button takes the nearest clicked point or tangent end within 8
// pixels and moves it with the pointer, keeping the offset it was taken at.
TEST_F(CurveEditing, MiddleButtonDragsTheNearestPointOrTangentEnd) {
  struct Case {
    const char* name;
    int kind;
    std::vector<Step> clicks;
    Step grab;         // middle pressed here
    int dx, dy;        // the pointer then moves this far, the button held
    std::vector<Vec3f> points, tangents;
  };
  const Vec3f t0 = difference(at(30, 20), at(10, 20));
  const Case cases[] = {
      {"bezier: the nearer of two points, 6 pixels off",
       1,
       {{100, 100, true}, {108, 100, true}},
       {105, 106},
       40,
       -30,
       {at(100, 100), at(148, 70), at(145, 76)},
       {}},
      {"bezier: nothing within 8 pixels, nothing moves",
       1,
       {{100, 100, true}},
       {106, 106},
       40,
       -30,
       {at(100, 100), at(146, 76)},
       {}},
      {"bezier: exactly 8 pixels away is within reach",
       1,
       {{100, 100, true}},
       {100, 108},
       5,
       5,
       {at(105, 105), at(105, 113)},
       {}},
      {"hermite: a point carries its tangent along",
       2,
       {{10, 20, true}, {30, 20, true}, {50, 40, true}},
       {12, 21},
       100,
       200,
       {at(110, 220), at(50, 40)},
       {t0}},
      {"hermite: a tangent end moves alone",
       2,
       {{10, 20, true}, {30, 20, true}},
       {30, 22},
       0,
       50,
       {at(10, 20)},
       {difference(at(30, 70), at(10, 20))}},
      {"hermite: a tangent end on its own point is pulled out, not the point",
       2,
       {{10, 20, true}, {10, 20, true}},
       {10, 20},
       25,
       0,
       {at(10, 20)},
       {difference(at(35, 20), at(10, 20))}},
  };
  for (const Case& c : cases) {
    CurveEditor editor(c.kind);
    for (const Step& s : c.clicks) step(editor, s);
    Step held = c.grab;
    held.middle = true;
    step(editor, held);
    held.x += c.dx / 2;
    held.y += c.dy / 2;
    step(editor, held);
    held.x = c.grab.x + c.dx;
    held.y = c.grab.y + c.dy;
    step(editor, held);
    // Released: the pointer moves on without it.
    step(editor, {held.x, held.y, false, false, false});
    const int32_t trailing = c.kind == 1 ? 1 : 0;
    expect_points(editor.points, editor.point_count + trailing, c.points, c.name);
    expect_points(editor.tangents, editor.tangent_count, c.tangents, c.name);
  }
}

// The frame that drags or takes back already draws the changed curve.
TEST_F(CurveEditing, DraggingAndTakingBackShowInTheSameFrame) {
  CurveEditor editor(1);
  step(editor, {100, 300, true});
  step(editor, {300, 250, true});
  step(editor, {301, 251, false, false, true});
  step(editor, {351, 201, false, false, true});
  std::vector<TracedPrimitive> prims = traced_primitives();
  ASSERT_EQ(prims.size(), 2u);
  ASSERT_EQ(prims[1].vertices.size(), 3u);
  EXPECT_EQ(prims[1].vertices[1].x, 350.0f) << "the control polygon passes through the dragged point";
  EXPECT_EQ(prims[1].vertices[1].y, 599.0f - 200.0f);

  step(editor, {420, 100, false, true, false});
  prims = traced_primitives();
  ASSERT_EQ(prims.size(), 2u);
  ASSERT_EQ(prims[1].vertices.size(), 2u) << "one point and the cursor left";
  EXPECT_EQ(prims[1].vertices[1].x, 420.0f);
}

// In the modeler frame a Backspace held over several frames (no key repeat)
// takes back one click; a middle button held over them keeps dragging.
TEST_F(CurveEditing, ModelerFrameTakesBackOncePerPressAndDragsWhileHeld) {
  modeling_mode = true;
  keys['M'] = 1;
  frame(100, 100, {VK_LBUTTON});
  frame(200, 100, {VK_LBUTTON});
  frame(300, 100, {VK_LBUTTON});
  frame(300, 100, {VK_BACK});
  frame(300, 100, {});
  frame(300, 100, {});
  ASSERT_NE(curve_editor, nullptr);
  EXPECT_EQ(curve_editor->point_count, 2);
  keys[VK_MBUTTON] = 1;
  frame(202, 101, {});
  frame(222, 131, {});
  frame(242, 161, {});
  keys[VK_MBUTTON] = 0;
  frame(400, 400, {});
  EXPECT_EQ(curve_editor->points[1].x, 240.0f);
  EXPECT_EQ(curve_editor->points[1].y, 599.0f - 160.0f);
}

}  // namespace
