// The bitmap font on the recording GL: the 256 glyph lists, the two print
// routines' call streams, the squares their text covers on screen, and the
// matrices and state they leave behind.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "render/font.h"
#include "render/projection.h"
#include "render/textures.h"
#include "tests/fakes/fake_gl.h"

namespace {

std::string describe(const GlCall& call) {
  std::string s = call.name + "(";
  for (size_t i = 0; i < call.args.size(); ++i) {
    char number[32];
    std::snprintf(number, sizeof number, "%s%.9g", i ? "," : "", call.args[i]);
    s += number;
  }
  return s + ")";
}

std::vector<std::string> describe_all(const std::vector<GlCall>& calls, size_t from = 0) {
  std::vector<std::string> out;
  for (size_t i = from; i < calls.size(); ++i) out.push_back(describe(calls[i]));
  return out;
}

Mat4 translation(double x, double y, double z) {
  Mat4 m = mat_identity();
  m[12] = x;
  m[13] = y;
  m[14] = z;
  return m;
}

Mat4 ortho(double l, double r, double b, double t, double n, double f) {
  Mat4 m = mat_identity();
  m[0] = 2 / (r - l);
  m[5] = 2 / (t - b);
  m[10] = -2 / (f - n);
  m[12] = -(r + l) / (r - l);
  m[13] = -(t + b) / (t - b);
  m[14] = -(f + n) / (f - n);
  return m;
}

// A glyph square as it lands in an 800 x 600 window. Window coordinates come
// through the projection and back, so they are compared to a millionth of a
// unit; any misplaced glyph is off by whole units.
struct Square {
  double left, bottom, right, top;
  bool operator==(const Square& o) const {
    auto near = [](double a, double b) { return std::fabs(a - b) < 1e-6; };
    return near(left, o.left) && near(bottom, o.bottom) && near(right, o.right) && near(top, o.top);
  }
};

std::ostream& operator<<(std::ostream& os, const Square& s) {
  return os << "[" << s.left << "," << s.right << "] x [" << s.bottom << "," << s.top << "]";
}

// Replays the recorded calls from index `from` on, starting from the matrix
// state `projection` / `modelview` that was current there, and returns every
// glyph square drawn by glCallLists: each list vertex goes through the
// model-view and projection in force at that point of the list, then to
// window coordinates. Matrix calls this replay does not know fail the test.
std::vector<Square> drawn_squares(size_t from, Mat4 projection, Mat4 modelview, int viewport_width = 800,
                                  int viewport_height = 600) {
  std::vector<Mat4> stacks[2] = {{modelview}, {projection}};
  int mode = 0;  // 0 model-view, 1 projection
  double base = 0;
  std::vector<Square> squares;
  std::vector<std::pair<double, double>> corners;
  auto apply = [&](const GlCall& c) {
    std::vector<Mat4>& stack = stacks[mode];
    if (c.name == "glMatrixMode") {
      mode = c.args[0] == GL_PROJECTION ? 1 : 0;
      EXPECT_TRUE(c.args[0] == GL_PROJECTION || c.args[0] == GL_MODELVIEW);
    } else if (c.name == "glLoadIdentity") {
      stack.back() = mat_identity();
    } else if (c.name == "glPushMatrix") {
      stack.push_back(stack.back());
    } else if (c.name == "glPopMatrix") {
      ASSERT_GT(stack.size(), 1u);
      stack.pop_back();
    } else if (c.name == "glTranslatef") {
      stack.back() = mat_multiply(stack.back(), translation(c.args[0], c.args[1], c.args[2]));
    } else if (c.name == "glOrtho") {
      stack.back() = mat_multiply(stack.back(), ortho(c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5]));
    } else if (c.name == "glScalef") {
      Mat4 m = mat_identity();
      m[0] = c.args[0];
      m[5] = c.args[1];
      m[10] = c.args[2];
      stack.back() = mat_multiply(stack.back(), m);
    } else if (c.name == "glRotatef" || c.name == "glMultMatrixf" ||
               c.name == "glLoadMatrixf" || c.name == "gluPerspective") {
      ADD_FAILURE() << "replay does not follow " << c.name;
    } else if (c.name == "glVertex2i") {
      const auto eye = mat_apply(stacks[0].back(), c.args[0], c.args[1], 0);
      const auto clip = mat_apply(stacks[1].back(), eye[0], eye[1], eye[2]);
      corners.push_back({(clip[0] + 1) * viewport_width / 2, (clip[1] + 1) * viewport_height / 2});
      if (corners.size() == 4) {
        Square s{corners[0].first, corners[0].second, corners[0].first, corners[0].second};
        for (const auto& p : corners) {
          s.left = std::min(s.left, p.first);
          s.right = std::max(s.right, p.first);
          s.bottom = std::min(s.bottom, p.second);
          s.top = std::max(s.top, p.second);
        }
        squares.push_back(s);
        corners.clear();
      }
    }
  };
  for (size_t i = from; i < fake_gl.calls.size(); ++i) {
    const GlCall& c = fake_gl.calls[i];
    if (c.name == "glListBase") base = c.args[0];
    if (c.name != "glCallLists") {
      apply(c);
      continue;
    }
    for (size_t k = 2; k < c.args.size(); ++k)
      for (const GlCall& in_list : fake_gl.lists[static_cast<GLuint>(base + c.args[k])]) apply(in_list);
  }
  return squares;
}

// The glyph lists that the last glCallLists drew, as glyph numbers.
std::vector<int> drawn_glyphs() {
  std::vector<GlCall> calls = gl_calls_named("glCallLists");
  std::vector<int> glyphs;
  if (calls.empty()) return glyphs;
  for (size_t k = 2; k < calls.back().args.size(); ++k)
    glyphs.push_back(static_cast<int>(fake_gl.list_base + calls.back().args[k]) - static_cast<int>(font_base));
  return glyphs;
}

constexpr unsigned font_texture = 5;

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_fake_gl();
    font_base = 0;
    texture_ids[0] = font_texture;
    texture_ids[1] = 6;
  }
  // A built font and an empty call record, as a frame finds them.
  void build() {
    fake_gl.next_list = 40;  // any first name; glGenLists need not start at 1
    build_font();
    ASSERT_EQ(font_base, 40u);
    fake_gl.calls.clear();
  }
};

TEST_F(FontTest, BuildMakes256ListsWithTheTextureBoundOutside) {
  build_font();

  ASSERT_EQ(gl_count("glGenLists"), 1);
  EXPECT_EQ(gl_calls_named("glGenLists")[0].args[0], 256);
  const int bind = gl_find("glBindTexture");
  ASSERT_GE(bind, 0);
  EXPECT_LT(bind, gl_find("glNewList"));
  EXPECT_EQ(describe(fake_gl.calls[bind]), "glBindTexture(3553,5)");
  EXPECT_EQ(gl_count("glNewList"), 256);
  EXPECT_EQ(gl_count("glEndList"), 256);
  EXPECT_EQ(fake_gl.lists.size(), 256u);

  // Every list is one quad whose texture corners sit on its square's corners,
  // a cell 1/16 wide and high; the 256 cells are all different.
  std::set<std::pair<double, double>> cells;
  for (unsigned i = 0; i < 256; ++i) {
    SCOPED_TRACE("glyph " + std::to_string(i));
    EXPECT_EQ(describe(gl_calls_named("glNewList")[i]), "glNewList(" + std::to_string(font_base + i) + ",4864)");
    const std::vector<GlCall>& list = fake_gl.lists[font_base + i];
    ASSERT_EQ(list.size(), 11u);
    EXPECT_EQ(describe(list[0]), "glBegin(7)");  // GL_QUADS
    EXPECT_EQ(describe(list[9]), "glEnd()");
    EXPECT_EQ(describe(list[10]), "glTranslatef(11,0,0)");
    const double left = list[1].args[0], bottom = list[1].args[1];
    const int square[4][2] = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(list[1 + 2 * k].name, "glTexCoord2f");
      EXPECT_EQ(list[1 + 2 * k].args[0], left + square[k][0] / 256.0);
      EXPECT_EQ(list[1 + 2 * k].args[1], bottom + square[k][1] / 256.0);
      EXPECT_EQ(describe(list[2 + 2 * k]),
                "glVertex2i(" + std::to_string(square[k][0]) + "," + std::to_string(square[k][1]) + ")");
    }
    cells.insert({left, bottom});
  }
  EXPECT_EQ(cells.size(), 256u);
  // Compiled, not run: the glyphs' advance has not touched the matrix.
  EXPECT_EQ(gl_modelview(), mat_identity());
}

// Cell of glyph i: column i mod 16 from the left, row i div 16 from the top,
// where the top of the image is t = 1.
struct GlyphCell {
  unsigned glyph;
  double left, bottom, right, top;
};

class GlyphCells : public FontTest, public ::testing::WithParamInterface<GlyphCell> {};

TEST_P(GlyphCells, TextureCoordinatesOfTheFourCorners) {
  const GlyphCell& g = GetParam();
  build_font();
  const std::vector<std::string> expected = {
      "glBegin(7)",
      describe({"glTexCoord2f", {g.left, g.bottom}}),
      "glVertex2i(0,0)",
      describe({"glTexCoord2f", {g.right, g.bottom}}),
      "glVertex2i(16,0)",
      describe({"glTexCoord2f", {g.right, g.top}}),
      "glVertex2i(16,16)",
      describe({"glTexCoord2f", {g.left, g.top}}),
      "glVertex2i(0,16)",
      "glEnd()",
      "glTranslatef(11,0,0)",
  };
  EXPECT_EQ(describe_all(fake_gl.lists[font_base + g.glyph]), expected);
}

INSTANTIATE_TEST_SUITE_P(Font, GlyphCells,
                         ::testing::Values(GlyphCell{0, 0.0, 0.9375, 0.0625, 1.0},
                                           GlyphCell{15, 0.9375, 0.9375, 1.0, 1.0},
                                           GlyphCell{16, 0.0, 0.875, 0.0625, 0.9375},
                                           GlyphCell{33, 0.0625, 0.8125, 0.125, 0.875},  // 'A' in set 0
                                           GlyphCell{161, 0.0625, 0.3125, 0.125, 0.375},  // 'A' in set 1
                                           GlyphCell{255, 0.9375, 0.0, 1.0, 0.0625}),
                         [](const auto& info) { return "glyph" + std::to_string(info.param.glyph); });

TEST_F(FontTest, DeleteRemovesTheListsOnceAndOnlyIfBuilt) {
  delete_font();  // teardown after a start that never built the font
  EXPECT_TRUE(fake_gl.calls.empty());

  build();
  delete_font();
  EXPECT_EQ(describe_all(fake_gl.calls), std::vector<std::string>{"glDeleteLists(40,256)"});
  EXPECT_EQ(font_base, 0u);
  EXPECT_TRUE(fake_gl.lists.empty());

  delete_font();  // a later teardown, after a reopen that failed before the font
  EXPECT_EQ(gl_count("glDeleteLists"), 1);

  // A reopen builds a complete new font.
  build_font();
  EXPECT_NE(font_base, 0u);
  EXPECT_EQ(fake_gl.lists.size(), 256u);
}

TEST_F(FontTest, NoListNamesLeftBuildsNothing) {
  fake_gl.next_list = 0;  // glGenLists answers 0
  build_font();

  EXPECT_EQ(font_base, 0u);
  EXPECT_EQ(gl_count("glNewList"), 0);
  EXPECT_EQ(gl_count("glTranslatef"), 0);
  EXPECT_EQ(gl_modelview(), mat_identity());
  delete_font();
  EXPECT_EQ(gl_count("glDeleteLists"), 0);
}

TEST_F(FontTest, PrintOverlayCallSequence) {
  build();
  print_overlay(2, 3, "Hi", 1);  // x = 22, y = 584 - 48 = 536

  const std::vector<std::string> expected = {
      "glBlendFunc(770,769)",  // GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR
      "glEnable(3042)",        // GL_BLEND
      "glBindTexture(3553,5)",
      "glDisable(2929)",  // GL_DEPTH_TEST
      "glMatrixMode(5889)",  // GL_PROJECTION
      "glPushMatrix()",
      "glLoadIdentity()",
      "glOrtho(0,800,0,600,-1,1)",
      "glMatrixMode(5888)",  // GL_MODELVIEW
      "glPushMatrix()",
      "glLoadIdentity()",
      "glTranslatef(22,536,0)",
      "glListBase(136)",  // 40 - 32 + 128
      "glCallLists(2,5120,72,105)",  // GL_BYTE, 'H', 'i'
      "glMatrixMode(5889)",
      "glPopMatrix()",
      "glMatrixMode(5888)",
      "glPopMatrix()",
      "glEnable(2929)",
      "glDisable(3042)",
  };
  EXPECT_EQ(describe_all(fake_gl.calls), expected);
}

TEST_F(FontTest, PrintInPlaceCallSequence) {
  build();
  print_in_place(2, 3, "Hi", 0);

  const std::vector<std::string> expected = {
      "glBlendFunc(770,769)",
      "glEnable(3042)",
      "glLoadIdentity()",
      "glTranslatef(22,536,0)",
      "glListBase(8)",  // 40 - 32
      "glCallLists(2,5120,72,105)",
      "glDisable(3042)",
  };
  EXPECT_EQ(describe_all(fake_gl.calls), expected);
}

// A code c in set s draws glyph c - 32 + 128 s; sets above 1 are set 1.
struct SetCase {
  int set;
  std::vector<int> glyphs;  // for the text "A~"
};

class GlyphSets : public FontTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(GlyphSets, BothRoutinesDrawTheGlyphsOfTheSet) {
  build();
  print_overlay(0, 0, "A~", GetParam().set);
  EXPECT_EQ(drawn_glyphs(), GetParam().glyphs) << "print_overlay";
  print_in_place(0, 0, "A~", GetParam().set);
  EXPECT_EQ(drawn_glyphs(), GetParam().glyphs) << "print_in_place";
}

INSTANTIATE_TEST_SUITE_P(Font, GlyphSets,
                         ::testing::Values(SetCase{0, {33, 94}}, SetCase{1, {161, 222}}, SetCase{2, {161, 222}},
                                           SetCase{9, {161, 222}}),
                         [](const auto& info) { return "set" + std::to_string(info.param.set); });

TEST_F(FontTest, SetsAboveOnePrintExactlyLikeSetOne) {
  build();
  auto stream = [](void (*print)(int, int, const char*, int), int set) {
    fake_gl.calls.clear();
    print(1, 2, "xyz", set);
    return describe_all(fake_gl.calls);
  };
  for (auto print : {print_overlay, print_in_place}) {
    const std::vector<std::string> set_one = stream(print, 1);
    EXPECT_EQ(stream(print, 2), set_one);
    EXPECT_EQ(stream(print, 100), set_one);
  }
}

// Where three glyphs land in the window: squares 16 units wide, 11 apart.
// print_overlay uses its own 0..800 projection whatever is current; the
// editor projection (x -1..799) puts print_in_place one unit further right.
TEST_F(FontTest, ThreeCharactersCoverTheirSquaresOnScreen) {
  build();
  const Mat4 camera = mat_multiply(translation(0, 0, -20), translation(3, 1, 0));

  struct Case {
    const char* label;
    void (*print)(int, int, const char*, int);
    Mat4 projection;
    int column, row;
    std::vector<Square> squares;
  };
  const Mat4 editor = ortho(-1, 799, 0, 600, -1, 1);
  const Mat4 some_projection = ortho(-5, 5, -5, 5, -30, 30);
  const Case cases[] = {
      {"overlay at 0,0", print_overlay, some_projection, 0, 0,
       {{0, 584, 16, 600}, {11, 584, 27, 600}, {22, 584, 38, 600}}},
      {"overlay at 4,36", print_overlay, editor, 4, 36,
       {{44, 8, 60, 24}, {55, 8, 71, 24}, {66, 8, 82, 24}}},
      {"in place at 0,0", print_in_place, editor, 0, 0,
       {{1, 584, 17, 600}, {12, 584, 28, 600}, {23, 584, 39, 600}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fake_gl.calls.clear();
    fake_gl.projection.back() = c.projection;
    fake_gl.modelview.back() = camera;
    c.print(c.column, c.row, "abc", 0);
    EXPECT_EQ(drawn_squares(0, c.projection, camera), c.squares);
  }
}

TEST_F(FontTest, EmptyTextDrawsNothingButChangesTheSameState) {
  build();
  auto names = [] {
    std::vector<std::string> out;
    for (const GlCall& c : fake_gl.calls) out.push_back(c.name);
    return out;
  };
  for (auto print : {print_overlay, print_in_place}) {
    fake_gl.calls.clear();
    print(3, 1, "ab", 0);
    const std::vector<std::string> with_text = names();

    fake_gl.calls.clear();
    fake_gl.modelview.back() = mat_identity();
    fake_gl.enabled.insert(GL_BLEND);
    print(3, 1, "", 0);
    EXPECT_EQ(names(), with_text);
    EXPECT_EQ(gl_calls_named("glCallLists").at(0).args.size(), 2u);  // count 0, no names
    EXPECT_EQ(gl_calls_named("glCallLists").at(0).args[0], 0);
    EXPECT_TRUE(drawn_squares(0, mat_identity(), mat_identity()).empty());
    EXPECT_EQ(fake_gl.enabled.count(GL_BLEND), 0u);
  }
  // print_in_place stays at its start point: nothing advanced it.
  EXPECT_EQ(gl_modelview(), translation(33, 568, 0));
}

// print_overlay leaves both matrices and stacks as it found them, the depth
// test on and blending off whatever they were, and the font texture bound.
TEST_F(FontTest, PrintOverlayRestoresMatricesAndSetsItsState) {
  build();
  fake_gl.projection.back() = ortho(-3, 5, -2, 7, 0.5, 40);
  fake_gl.modelview.back() = mat_multiply(translation(0, 0, -20), translation(-3, 2, 1));
  const Mat4 projection = gl_projection(), modelview = gl_modelview();
  fake_gl.bound_texture = 6;
  fake_gl.enabled = {GL_TEXTURE_2D, GL_BLEND};  // depth test off, blending on

  print_overlay(5, 5, "Frame", 1);

  EXPECT_EQ(gl_projection(), projection);
  EXPECT_EQ(gl_modelview(), modelview);
  EXPECT_EQ(fake_gl.projection.size(), 1u);
  EXPECT_EQ(fake_gl.modelview.size(), 1u);
  EXPECT_EQ(fake_gl.matrix_mode, static_cast<GLenum>(GL_MODELVIEW));
  EXPECT_EQ(fake_gl.enabled, (std::set<GLenum>{GL_TEXTURE_2D, GL_DEPTH_TEST}));
  EXPECT_EQ(fake_gl.bound_texture, font_texture);
  EXPECT_EQ(fake_gl.blend_src, static_cast<GLenum>(GL_SRC_ALPHA));
  EXPECT_EQ(fake_gl.blend_dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_COLOR));
}

// print_in_place resets the model-view, leaves it at the end of the text and
// touches neither projection, depth test nor texture binding.
TEST_F(FontTest, PrintInPlaceLeavesTheModelViewAtTheEndOfTheText) {
  build();
  const Mat4 editor = ortho(-1, 799, 0, 600, -1, 1);
  for (bool depth_on : {false, true}) {
    SCOPED_TRACE(depth_on ? "depth test on" : "depth test off");
    fake_gl.projection.back() = editor;
    fake_gl.modelview.back() = translation(7, 7, 7);
    fake_gl.bound_texture = 6;
    fake_gl.enabled = {GL_TEXTURE_2D, GL_BLEND};
    if (depth_on) fake_gl.enabled.insert(GL_DEPTH_TEST);

    print_in_place(2, 1, "Bezier", 0);  // x = 22, y = 568, six glyphs

    EXPECT_EQ(gl_modelview(), translation(22 + 11 * 6, 568, 0));
    EXPECT_EQ(gl_projection(), editor);
    EXPECT_EQ(fake_gl.enabled.count(GL_DEPTH_TEST), depth_on ? 1u : 0u);
    EXPECT_EQ(fake_gl.enabled.count(GL_BLEND), 0u);
    EXPECT_EQ(fake_gl.bound_texture, 6u);
  }

  // The next call starts again from the identity, not from the end of the
  // previous text.
  fake_gl.calls.clear();
  const Mat4 before = gl_modelview();
  print_in_place(0, 2, "ok", 0);
  EXPECT_EQ(drawn_squares(0, editor, before), (std::vector<Square>{{1, 552, 17, 568}, {12, 552, 28, 568}}));
  EXPECT_EQ(gl_modelview(), translation(22, 552, 0));
}

// At any viewport size, and at a display factor, both routines put the text
// as many glyph pixels from the top-left corner as it stands there at 800 x
// 600, each glyph a square of 16 x factor pixels: the window's stretch never
// reaches the glyphs. Squares are in pixels of the viewport, y up.
TEST_F(FontTest, TextKeepsItsGlyphsAndItsCornerAtAnySizeAndFactor) {
  build();
  struct Case {
    int width, height, factor;
  };
  const Case cases[] = {{800, 600, 1},  {1000, 300, 1}, {300, 700, 1},  {400, 300, 1},
                        {1024, 749, 1}, {1600, 1200, 2}, {1000, 700, 2}, {2400, 1800, 3}};
  auto near = [](const Square& a, const Square& b) {
    auto close = [](double x, double y) { return std::fabs(x - y) < 1e-3; };
    return close(a.left, b.left) && close(a.right, b.right) && close(a.bottom, b.bottom) && close(a.top, b.top);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " at factor " +
                 std::to_string(c.factor));
    text_scale = c.factor;
    const int s = c.factor;
    struct Routine {
      const char* name;
      void (*print)(int, int, const char*, int);
      int shift;  // the editor plane starts one unit left of the overlay's
    };
    for (const Routine& r : {Routine{"overlay", print_overlay, 0}, Routine{"in place", print_in_place, 1}}) {
      SCOPED_TRACE(r.name);
      // The editor plane over the viewport, as the modeler has it; the
      // overlay brings its own projection.
      resize_editor_ortho(c.width, c.height);
      fake_gl.calls.clear();
      const Mat4 projection = gl_projection();
      const Mat4 modelview = gl_modelview();
      r.print(4, 2, "abc", 0);  // at 800 x 600: x 44 + 11 k, top 32 below the top edge
      const std::vector<Square> squares = drawn_squares(0, projection, modelview, c.width, c.height);
      ASSERT_EQ(squares.size(), 3u);
      for (int k = 0; k < 3; ++k) {
        const double left = s * (44 + 11 * k + r.shift);
        const double top = c.height - s * 32;
        const Square want{left, top - 16 * s, left + 16 * s, top};
        EXPECT_TRUE(near(squares[k], want)) << "glyph " << k << ": " << squares[k] << ", expected " << want;
      }
      // At the designed size no call is added for the layout.
      if (c.width == 800 && c.height == 600) {
        EXPECT_EQ(gl_count("glScalef"), 0);
      }
    }
  }
}

}  // namespace
