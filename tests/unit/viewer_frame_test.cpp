// The viewer frame on the fakes: toggles and their GL state, surface
// selection, the gallery, the switch into the modeler and the overlay state.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "modeler/curve_editor.h"
#include "platform/keycodes.h"
#include "render/font.h"
#include "render/frame_timer.h"
#include "render/textures.h"
#include "state/status_line.h"
#include "surface/mesh.h"
#include "surface/profile.h"
#include "tests/fakes/fake_gl.h"
#include "tests/fakes/fake_platform.h"
#include "viewer/camera.h"
#include "viewer/viewer_frame.h"

namespace {

const unsigned font_texture = 11;
const unsigned surface_texture = 12;

// What a mesh builder draws for the current surface_kind, called directly.
std::vector<GlCall> builder_output(bool smooth) {
  reset_fake_gl();
  if (smooth) draw_smooth_surface(20, 40);
  else draw_faceted_surface(20, 40);
  return fake_gl.calls;
}

class ViewerFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_fake_gl();
    reset_fake_platform();
    std::memset(keys, 0, sizeof keys);
    lighting_on = false;
    wireframe_on = false;
    texturing_on = true;
    smooth_normals_on = true;
    animation_on = true;
    modeling_mode = false;
    fullscreen = false;
    surface_kind = 0;
    animation_phase = 0.0f;
    // Every frame takes 1/50 s on the scripted counter.
    fake_platform.counter_frequency = 1000000;
    timer_start(frame_timer);
    frames_per_second = 50.0f;
    camera = Camera{0.0f, 0.0f, 20.0f, 0.0f, 0.0f};
    texture_ids[0] = font_texture;
    texture_ids[1] = surface_texture;
    // Scene setup leaves 2-D texturing on; every viewer frame relies on it.
    fake_gl.enabled.insert(GL_TEXTURE_2D);
    font_base = 1000;
    std::strcpy(fps_text, "-");  // not a rate: shows whether this frame measured before printing
  }

  // Runs one frame on a fresh call record.
  void frame() {
    fake_gl.calls.clear();
    fake_platform.calls.clear();
    fake_platform.counter_value += 20000;
    draw_viewer_frame();
  }
};

std::vector<std::string> names(size_t begin, size_t end) {
  std::vector<std::string> out;
  for (size_t i = begin; i < end && i < fake_gl.calls.size(); ++i) out.push_back(fake_gl.calls[i].name);
  return out;
}

bool is_call(size_t i, const std::string& name, std::vector<double> args) {
  return i < fake_gl.calls.size() && fake_gl.calls[i].name == name && fake_gl.calls[i].args == args;
}

// The parts of a drawn frame's call stream. The camera ends with its
// translation; the toggles' state follows up to the white of the surfaces;
// the surfaces run up to the first state change of the overlay set-up.
struct Parts {
  size_t toggles = 0;   // first call after the camera
  size_t white = 0;     // glColor3f(1, 1, 1) before the surfaces
  size_t overlay = 0;   // first call of the overlay state
  size_t printing = 0;  // first call after glEnable(GL_TEXTURE_2D) of the overlay state
};

void expect_same_calls(const std::vector<GlCall>& expected, const std::vector<GlCall>& actual) {
  ASSERT_EQ(expected.size(), actual.size());
  for (size_t j = 0; j < expected.size(); ++j) {
    EXPECT_EQ(expected[j].name, actual[j].name) << "call " << j;
    EXPECT_EQ(expected[j].args, actual[j].args) << "call " << j;
  }
}

std::vector<GlCall> calls_between(size_t begin, size_t end) {
  return std::vector<GlCall>(fake_gl.calls.begin() + static_cast<long>(begin),
                             fake_gl.calls.begin() + static_cast<long>(end));
}

// Index of the first call named name at or after start; the end of the
// record (and a failure) when there is none.
size_t find_call(const std::string& name, size_t start) {
  const int i = gl_find(name, start);
  if (i >= 0) return static_cast<size_t>(i);
  ADD_FAILURE() << "no " << name << " after call " << start;
  return fake_gl.calls.size();
}

Parts split_frame() {
  Parts p;
  p.toggles = std::min(find_call("glTranslatef", 0) + 1, fake_gl.calls.size());
  p.white = find_call("glColor3f", p.toggles);
  EXPECT_TRUE(is_call(p.white, "glColor3f", {1, 1, 1}));
  p.overlay = fake_gl.calls.size();
  for (size_t i = p.white + 1; i < fake_gl.calls.size(); ++i) {
    const std::string& n = fake_gl.calls[i].name;
    if (n == "glPolygonMode" || n == "glDisable" || n == "glEnable") {
      p.overlay = i;
      break;
    }
  }
  p.printing = std::min(find_call("glEnable", p.overlay) + 1, fake_gl.calls.size());
  return p;
}

// The toggle keys, each with the flag it flips.
struct Toggle {
  int key;
  bool* flag;
};
const Toggle toggles[] = {
    {'L', &lighting_on}, {'P', &wireframe_on}, {'T', &texturing_on}, {'V', &smooth_normals_on}, {'A', &animation_on},
};

TEST_F(ViewerFrameTest, EachToggleFlipsOncePerPress) {
  for (const Toggle& t : toggles) {
    SCOPED_TRACE(static_cast<char>(t.key));
    SetUp();
    bool before[5];
    for (int i = 0; i < 5; ++i) before[i] = *toggles[i].flag;
    keys[t.key] = 1;

    frame();
    EXPECT_EQ(0, keys[t.key]);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(toggles[i].key == t.key ? !before[i] : before[i], *toggles[i].flag);

    frame();  // not pressed again: no second flip
    for (int i = 0; i < 5; ++i) EXPECT_EQ(toggles[i].key == t.key ? !before[i] : before[i], *toggles[i].flag);
  }
}

// L, P and T leave their state in that order in every frame, pressed or not;
// a press flips the flag before its state is applied.
TEST_F(ViewerFrameTest, TogglesApplyTheirStateInOrder) {
  struct Case {
    const char* name;
    bool lighting, wireframe, texturing;
    std::vector<int> pressed;
    std::vector<GlCall> expected;
  };
  const std::vector<GlCall> lit_lines_plain = {
      {"glEnable", {GL_LIGHTING}},
      {"glPolygonMode", {GL_FRONT_AND_BACK, GL_LINE}},
      {"glDisable", {GL_TEXTURE_2D}},
  };
  const std::vector<GlCall> unlit_filled_textured = {
      {"glPolygonMode", {GL_FRONT_AND_BACK, GL_FILL}},
      {"glBindTexture", {GL_TEXTURE_2D, surface_texture}},
  };
  const Case cases[] = {
      {"start-up flags", false, false, true, {}, unlit_filled_textured},
      {"flags set, nothing pressed", true, true, false, {}, lit_lines_plain},
      {"L, P, T pressed from start-up", false, false, true, {'L', 'P', 'T'}, lit_lines_plain},
      {"L, P, T pressed back", true, true, false, {'L', 'P', 'T'}, unlit_filled_textured},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    lighting_on = c.lighting;
    wireframe_on = c.wireframe;
    texturing_on = c.texturing;
    for (int key : c.pressed) keys[key] = 1;
    keys['V'] = keys['A'] = 1;  // no GL state of their own

    frame();
    const Parts p = split_frame();
    expect_same_calls(c.expected, calls_between(p.toggles, p.white));
  }
}

TEST_F(ViewerFrameTest, FrameBeginsWithClearAndCamera) {
  keys[VK_UP] = 1;
  keys['R'] = 1;
  frame();
  EXPECT_TRUE(is_call(0, "glClear", {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT}));
  EXPECT_EQ((std::vector<std::string>{"glLoadIdentity", "glRotatef", "glRotatef", "glTranslatef"}), names(1, 5));
  EXPECT_FLOAT_EQ(7.0f - 25.0f / 50.0f, camera.z);  // the camera ran: reset, then one step
  EXPECT_EQ(0, keys['R']);
  EXPECT_EQ("set_cursor:400,300", fake_platform.calls.back());
}

TEST_F(ViewerFrameTest, SurfaceSelection) {
  struct Case {
    const char* name;
    int start;
    std::vector<int> held;
    int kind;
  };
  const Case cases[] = {
      {"keypad + steps up", 4, {VK_ADD}, 5},
      {"keypad + at 9 stays 9", 9, {VK_ADD}, 9},
      {"keypad - steps down", 4, {VK_SUBTRACT}, 3},
      {"keypad - at 0 stays 0", 0, {VK_SUBTRACT}, 0},
      {"both keypad keys: only +", 4, {VK_ADD, VK_SUBTRACT}, 5},
      {"first digit wins: 3 and 7", 0, {'3', '7'}, 3},
      {"9 before 0", 2, {'0', '9'}, 9},
      {"0 with another digit gives the digit", 5, {'0', '6'}, 6},
      {"0 alone gives the gallery", 5, {'0'}, 0},
      {"digit beats keypad +", 2, {'8', VK_ADD}, 8},
      {"digit beats keypad -", 9, {'0', VK_SUBTRACT}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    surface_kind = c.start;
    for (int key : c.held) keys[key] = 1;

    frame();
    // Kind 0 is the gallery, which leaves surface_kind at 0 after drawing.
    EXPECT_EQ(c.kind, surface_kind);
    // Digits act while held; a keypad key acts once per press, and - only in
    // a frame without +.
    const bool add = std::find(c.held.begin(), c.held.end(), VK_ADD) != c.held.end();
    for (int key : c.held) {
      const bool once = key == VK_ADD || (key == VK_SUBTRACT && !add);
      EXPECT_EQ(once ? 0 : 1, keys[key]) << "key " << key;
    }
  }
}

TEST_F(ViewerFrameTest, KeypadMinusWaitsForTheFrameAfterPlus) {
  surface_kind = 4;
  keys[VK_ADD] = keys[VK_SUBTRACT] = 1;
  frame();
  EXPECT_EQ(5, surface_kind);
  EXPECT_EQ(1, keys[VK_SUBTRACT]);
  frame();
  EXPECT_EQ(4, surface_kind);
  EXPECT_EQ(0, keys[VK_SUBTRACT]);
}

TEST_F(ViewerFrameTest, HeldDigitKeepsItsKindAgainstKeypadPresses) {
  keys['4'] = 1;
  for (int key : {VK_ADD, VK_SUBTRACT, VK_ADD}) {
    keys[key] = 1;
    frame();
    EXPECT_EQ(4, surface_kind);
    EXPECT_EQ(1, keys['4']);
  }
}

// The gallery: eight extra surfaces, each in its own saved matrix moved by its
// offset, after the main surface; the camera transform is left in place.
TEST_F(ViewerFrameTest, GalleryPlacesEightSurfacesInOrder) {
  camera = Camera{1.0f, 2.0f, 15.0f, 10.0f, -20.0f};
  frame();
  const Mat4 view = gl_modelview();  // only the camera after a balanced gallery
  const Parts p = split_frame();

  std::vector<GlCall> matrix_calls;
  for (size_t i = p.white + 1; i < p.overlay; ++i) {
    const std::string& n = fake_gl.calls[i].name;
    if (n == "glPushMatrix" || n == "glPopMatrix" || n == "glTranslatef") matrix_calls.push_back(fake_gl.calls[i]);
  }
  const double offsets[8][3] = {{-5, 5, 0}, {-5, 0, 0}, {-5, -5, 0}, {0, -5, 0},
                                {5, -5, 0}, {5, 0, 0},  {5, 5, 0},   {0, 5, 0}};
  ASSERT_EQ(24u, matrix_calls.size());
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ("glPushMatrix", matrix_calls[3 * i].name);
    EXPECT_EQ("glTranslatef", matrix_calls[3 * i + 1].name);
    EXPECT_EQ((std::vector<double>{offsets[i][0], offsets[i][1], offsets[i][2]}), matrix_calls[3 * i + 1].args);
    EXPECT_EQ("glPopMatrix", matrix_calls[3 * i + 2].name);
  }
  EXPECT_EQ(0, surface_kind);
  EXPECT_EQ(1u, fake_gl.modelview.size());

  // The same camera without the gallery gives the same final matrix.
  SetUp();
  camera = Camera{1.0f, 2.0f, 15.0f, 10.0f, -20.0f};
  surface_kind = 3;
  frame();
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(view[i], gl_modelview()[i], 1e-9);
}

TEST_F(ViewerFrameTest, SingleSurfaceHasNoGallery) {
  for (int kind = 1; kind <= 9; ++kind) {
    SCOPED_TRACE(kind);
    SetUp();
    surface_kind = kind;
    frame();
    const Parts p = split_frame();
    for (size_t i = p.white + 1; i < p.overlay; ++i) EXPECT_NE("glPushMatrix", fake_gl.calls[i].name);
    EXPECT_EQ(kind, surface_kind);
  }
}

// V chooses the builder; the surface is drawn with 20 rows of 40 quads, in
// the state the toggles left.
TEST_F(ViewerFrameTest, SurfaceIsDrawnByTheChosenBuilder) {
  for (bool smooth : {true, false}) {
    SCOPED_TRACE(smooth ? "smooth" : "faceted");
    SetUp();
    animation_on = false;  // the same phase for the direct call and the frame
    surface_kind = 3;
    const std::vector<GlCall> direct = builder_output(smooth);
    SetUp();
    animation_on = false;
    surface_kind = 3;
    keys['V'] = smooth ? 0 : 1;
    frame();
    const Parts p = split_frame();
    expect_same_calls(direct, calls_between(p.white + 1, p.overlay));
  }
}

// The gallery's main surface is the cylinder, drawn first; every extra
// surface is the surface of its kind as drawn alone, starting from the phase
// that the main surface left; and the gallery frame leaves the phase where a
// single surface leaves it.
TEST_F(ViewerFrameTest, GallerySurfacesAreTheirKindsAtTheMainPhase) {
  const int kinds[8] = {2, 3, 4, 5, 6, 7, 8, 9};
  for (bool smooth : {true, false}) {
    SCOPED_TRACE(smooth ? "smooth" : "faceted");
    // A lone kind 1 surface advances the phase as the gallery's main surface does.
    SetUp();
    smooth_normals_on = smooth;
    surface_kind = 1;
    animation_phase = 1.25f;
    frame();
    const float main_phase = animation_phase;
    const Parts cylinder = split_frame();
    const std::vector<GlCall> main_surface = calls_between(cylinder.white + 1, cylinder.overlay);

    SetUp();
    smooth_normals_on = smooth;
    animation_phase = 1.25f;
    frame();
    EXPECT_EQ(main_phase, animation_phase);
    const Parts gallery = split_frame();
    std::vector<std::vector<GlCall>> placed;
    for (size_t i = gallery.white + 1; i < gallery.overlay; ++i) {
      if (fake_gl.calls[i].name != "glPushMatrix") continue;
      const int pop = gl_find("glPopMatrix", i);
      ASSERT_GT(pop, static_cast<int>(i) + 1);
      placed.push_back(calls_between(i + 2, static_cast<size_t>(pop)));
    }
    ASSERT_EQ(8u, placed.size());
    expect_same_calls(main_surface,
                      calls_between(gallery.white + 1, static_cast<size_t>(gl_find("glPushMatrix", gallery.white))));

    for (int i = 0; i < 8; ++i) {
      SCOPED_TRACE(kinds[i]);
      SetUp();
      smooth_normals_on = smooth;
      surface_kind = kinds[i];
      animation_phase = main_phase;
      frame();
      const Parts alone = split_frame();
      expect_same_calls(calls_between(alone.white + 1, alone.overlay), placed[i]);
    }
  }
}

// Overlays are drawn filled, unlit and textured whatever the toggles; the
// frame leaves the colour white, also after the help page's credit colour.
TEST_F(ViewerFrameTest, FrameEndsInTheOverlayState) {
  struct Case {
    bool lighting, wireframe, texturing, help;
    int kind;
  };
  const Case cases[] = {
      {false, false, true, false, 0}, {true, true, false, false, 0}, {true, true, false, true, 3},
      {false, true, true, true, 5},   {true, false, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lighting << c.wireframe << c.texturing << c.help << " kind " << c.kind);
    SetUp();
    lighting_on = c.lighting;
    wireframe_on = c.wireframe;
    texturing_on = c.texturing;
    surface_kind = c.kind;
    keys['H'] = c.help ? 1 : 0;

    frame();
    EXPECT_EQ(static_cast<GLenum>(GL_FILL), fake_gl.polygon_mode);
    EXPECT_EQ(0u, fake_gl.enabled.count(GL_LIGHTING));
    EXPECT_EQ(1u, fake_gl.enabled.count(GL_TEXTURE_2D));
    EXPECT_EQ((std::array<float, 4>{{1, 1, 1, 1}}), fake_gl.color);

    // Only the state that needs undoing is touched: fill only after lines.
    const Parts p = split_frame();
    std::vector<GlCall> expected;
    if (c.wireframe) expected.push_back({"glPolygonMode", {GL_FRONT_AND_BACK, GL_FILL}});
    expected.push_back({"glDisable", {GL_LIGHTING}});
    expected.push_back({"glEnable", {GL_TEXTURE_2D}});
    expect_same_calls(expected, calls_between(p.overlay, p.printing));
  }
}

// While H is held the help page prints its credit line in the credit colour,
// set just before and reset to white just after; H itself is never cleared.
TEST_F(ViewerFrameTest, HelpPageColoursOnlyWhileHeld) {
  for (int frames_held : {1, 3}) {
    SetUp();
    keys['H'] = 1;
    for (int f = 0; f < frames_held; ++f) {
      frame();
      const Parts p = split_frame();
      std::vector<GlCall> colours;
      for (size_t i = p.printing; i < fake_gl.calls.size(); ++i)
        if (fake_gl.calls[i].name.rfind("glColor", 0) == 0) colours.push_back(fake_gl.calls[i]);
      ASSERT_EQ(2u, colours.size());
      EXPECT_EQ("glColor3f", colours[0].name);
      EXPECT_EQ((std::vector<double>{0.9f, 0.9f, 1.0f}), colours[0].args);
      EXPECT_EQ((std::vector<double>{1, 1, 1}), colours[1].args);
      EXPECT_EQ(1, keys['H']);
    }
  }
  SetUp();
  frame();
  const Parts p = split_frame();
  for (size_t i = p.printing; i < fake_gl.calls.size(); ++i)
    EXPECT_EQ(std::string::npos, fake_gl.calls[i].name.find("glColor")) << "call " << i;
}

// One text as print_overlay draws it: the pen moved to the cell's corner,
// the list base of the glyph set, one glCallLists of the bytes.
struct Printed {
  int column, row, set;
  std::string text;
  std::array<float, 3> colour;
};

std::vector<Printed> printed_texts(size_t begin) {
  std::vector<Printed> out;
  std::array<float, 3> colour = {{1, 1, 1}};
  double x = -1, y = -1;
  unsigned base = 0;
  for (size_t i = begin; i < fake_gl.calls.size(); ++i) {
    const GlCall& c = fake_gl.calls[i];
    if (c.name == "glColor3f") {
      colour = {{static_cast<float>(c.args[0]), static_cast<float>(c.args[1]), static_cast<float>(c.args[2])}};
    } else if (c.name == "glTranslatef") {
      x = c.args[0];
      y = c.args[1];
    } else if (c.name == "glListBase") {
      base = static_cast<unsigned>(c.args[0]);
    } else if (c.name == "glCallLists") {
      std::string text;
      for (size_t k = 2; k < c.args.size(); ++k) text.push_back(static_cast<char>(c.args[k]));
      const unsigned set_offset = base - (font_base - 32u);
      out.push_back({static_cast<int>(x / 11), static_cast<int>((584 - y) / 16), static_cast<int>(set_offset / 128),
                     text, colour});
    }
  }
  return out;
}

const std::array<float, 3> white = {{1, 1, 1}};
const std::array<float, 3> credit = {{0.9f, 0.9f, 1.0f}};

// The help page, row by row after the frame rate and the name.
const std::vector<Printed> help_page = {
    {13, 3, 0, "Program: Spindora", white},
    {13, 4, 0, "Surfaces of revolution - Earth image: NASA", credit},
    {15, 6, 0, "Control keys:", white},
    {20, 7, 1, "L - on/off lighting", white},
    {20, 8, 1, "T - on/off texturing", white},
    {20, 9, 1, "P - change polygon mode - drawing lines", white},
    {20, 10, 1, "R - reset camera", white},
    {20, 11, 1, "H - help", white},
    {20, 12, 1, "mouse, button on mouse - moving", white},
    {20, 13, 1, "arrow, Page Up,Page Down - moving", white},
    {20, 14, 1, "shift - slow moving", white},
    {20, 15, 1, "1,2,3,4,5,6,7,8,9,0 - change surface", white},
    {20, 16, 1, "A - on/off animation", white},
    {20, 17, 1, "V - on/off smooth normal vectors", white},
    {20, 18, 1, "M - switch to modeling control curve", white},
    {20, 19, 1, "  - back push right mouse button", white},
    // Below the designed page, the keys added since.
    {20, 20, 1, "E - export surface to STL and OBJ files", white},
    {20, 21, 1, "F12 - save picture as PNG file", white},
    {20, 22, 1, "O - open newest curve file as surface 9", white},
};

// The frame rate on row 0, the name of a single surface next to it in set 1,
// and while H is held the help page in its rows, columns, sets and colours.
TEST_F(ViewerFrameTest, OverlaysPrintRateNameAndHelp) {
  const char* const names_by_kind[10] = {nullptr,
                                         "cylinder",
                                         "cone",
                                         "sphere",
                                         "one-part rotated hyperboloid",
                                         "anuloid",
                                         "rotated elipsoid",
                                         "rotated paraboloid",
                                         "rotated function sinus",
                                         "rotated Bezier curve"};
  for (int kind = 0; kind <= 9; ++kind) {
    for (bool help : {false, true}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << (help ? " with help" : ""));
      SetUp();
      surface_kind = kind;
      keys['H'] = help ? 1 : 0;
      frame();

      std::vector<Printed> expected = {{0, 0, 0, fps_text, white}};
      if (kind != 0) expected.push_back({6, 0, 1, names_by_kind[kind], white});
      if (help) expected.insert(expected.end(), help_page.begin(), help_page.end());

      const std::vector<Printed> seen = printed_texts(split_frame().printing);
      ASSERT_EQ(expected.size(), seen.size());
      for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(expected[i].text, seen[i].text);
        EXPECT_EQ(expected[i].column, seen[i].column);
        EXPECT_EQ(expected[i].row, seen[i].row);
        EXPECT_EQ(expected[i].set, seen[i].set);
        EXPECT_EQ(expected[i].colour, seen[i].colour);
      }
      EXPECT_EQ(font_texture, fake_gl.bound_texture);
    }
  }
}

// The status line: printed last on the bottom row while it is younger than
// four seconds of the millisecond clock, then gone; never printed before it
// is set, so the frame's calls are as they were.
TEST_F(ViewerFrameTest, StatusLineShowsOnTheBottomRowForFourSeconds) {
  surface_kind = 2;
  animation_on = false;  // every frame draws the same surface
  frame();
  const std::vector<GlCall> without = fake_gl.calls;

  fake_platform.milliseconds = 5000;
  set_status_line("wrote cone-20261224-183012.stl");
  for (uint32_t now : {5000u, 8999u}) {
    SCOPED_TRACE(now);
    fake_platform.milliseconds = now;
    frame();
    const std::vector<Printed> seen = printed_texts(split_frame().printing);
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ("wrote cone-20261224-183012.stl", seen[2].text);
    EXPECT_EQ(0, seen[2].column);
    EXPECT_EQ(36, seen[2].row);
    EXPECT_EQ(0, seen[2].set);
  }
  fake_platform.milliseconds = 9000;
  frame();
  EXPECT_EQ(2u, printed_texts(split_frame().printing).size());
  EXPECT_STREQ("", status_line);
  // Back to exactly the frame without a status line.
  frame();
  expect_same_calls(without, fake_gl.calls);

  // A long line without a path is cut to one row of the screen, its end
  // marked.
  set_status_line(std::string(200, 'x').c_str());
  frame();
  EXPECT_EQ(std::string(69, 'x') + "...", printed_texts(split_frame().printing).back().text);
  status_line[0] = '\0';
}

// M: toggles still apply, then the editor projection of the client size (or
// 800 x 600 full-screen), the font texture, fill after lines; nothing drawn,
// no selection, and M is left set for the modeler.
TEST_F(ViewerFrameTest, MSwitchesToTheModelerWithoutDrawing) {
  struct Case {
    const char* name;
    bool full;
    bool wireframe;
    int viewport_w, viewport_h;
  };
  const Case cases[] = {
      {"windowed", false, false, 640, 480},
      {"windowed, lines", false, true, 640, 480},
      {"full-screen, lines", true, true, 800, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    fullscreen = c.full;
    wireframe_on = c.wireframe;
    fake_platform.client_width = 640;
    fake_platform.client_height = 480;
    surface_kind = 4;
    keys['M'] = 1;
    keys['L'] = 1;
    keys[VK_ADD] = 1;
    keys['H'] = 1;
    frames_per_second = 123.0f;

    frame();
    EXPECT_FLOAT_EQ(123.0f, frames_per_second);  // no measurement in this frame
    EXPECT_TRUE(modeling_mode);
    EXPECT_EQ(1, keys['M']);
    EXPECT_TRUE(lighting_on);  // toggles come before M
    EXPECT_EQ(0, keys['L']);
    EXPECT_EQ(4, surface_kind);  // selection comes after M
    EXPECT_EQ(1, keys[VK_ADD]);
    EXPECT_TRUE(is_call(0, "glClear", {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT}));
    EXPECT_EQ(c.full ? 0 : 1, fake_call_count("client_size"));

    const int viewport = gl_find("glViewport");
    ASSERT_GE(viewport, 0);
    EXPECT_EQ((std::vector<double>{0, 0, static_cast<double>(c.viewport_w), static_cast<double>(c.viewport_h)}),
              fake_gl.calls[viewport].args);
    const int ortho = gl_find("glOrtho", static_cast<size_t>(viewport));
    ASSERT_GE(ortho, 0);
    EXPECT_EQ((std::vector<double>{-1, 799, 0, 600, -1, 1}), fake_gl.calls[ortho].args);
    EXPECT_EQ(font_texture, fake_gl.bound_texture);
    EXPECT_EQ(static_cast<GLenum>(GL_FILL), fake_gl.polygon_mode);

    // After the projection: the font texture, the fill if needed, and nothing else.
    const int after_projection = gl_find("glLoadIdentity", static_cast<size_t>(ortho)) + 1;
    std::vector<std::string> tail = {"glBindTexture"};
    if (c.wireframe) tail.push_back("glPolygonMode");
    EXPECT_EQ(tail, names(static_cast<size_t>(after_projection), fake_gl.calls.size()));
    EXPECT_EQ(0, gl_count("glBegin"));
    EXPECT_EQ(0, gl_count("glCallLists"));
    EXPECT_EQ(0, gl_count("glColor3f"));
  }
}

// While the modeler is active the viewer does none of its own work.
TEST_F(ViewerFrameTest, ModelingModeHandsTheFrameToTheModeler) {
  modeling_mode = true;
  curve_editor = new CurveEditor(1);  // a modeler in the middle of a curve
  keys['L'] = 1;
  keys[VK_UP] = 1;
  keys['5'] = 1;
  fake_platform.cursor_x = 500;
  frame();
  EXPECT_TRUE(modeling_mode);
  EXPECT_EQ(1, keys['L']);
  EXPECT_FALSE(lighting_on);
  EXPECT_EQ(0, surface_kind);
  EXPECT_FLOAT_EQ(20.0f, camera.z);
  EXPECT_FLOAT_EQ(0.0f, camera.yaw);
  EXPECT_EQ(0, fake_call_count("set_cursor"));
  delete curve_editor;
  curve_editor = nullptr;
}

}  // namespace
