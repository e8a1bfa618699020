// Windows of other sizes than 800 x 600: resized by the window manager,
// smaller than designed, maximized, and opened on a display with a scale
// factor of 2. At every size the modeler's points land under the pointer
// and the text keeps the glyphs it has at 800 x 600, at the same distance
// from the window's top-left corner (times the factor).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/picture.h"

namespace {

bool text(Rgb c) { return c.r > 100 || c.g > 100 || c.b > 100; }

// Two texts of the top row that never change: the viewer's surface name
// from its second letter ("ylinder", column 6) and the modeler's curve kind
// from its third ("pe of curve: Bezier", column 10, one pixel further right
// in the editor plane). The frame rate before them may reach into their
// first letters.
struct TextPlace {
  int x, width;
};
const TextPlace surface_name{77 + 5, 66};
const TextPlace curve_kind{111 + 22, 200};

class WindowSize : public ::testing::Test {
 protected:
  void TearDown() override {
    if (!app || !app->running()) return;
    if (x->frame_of(window) != DefaultRootWindow(x->display())) x->activate(window);
    TopWindow w = x->info(window);
    x->move_pointer(w.x + w.width / 2, w.y + w.height / 2);
    press(*x, *app, "Escape");
    EXPECT_TRUE(app->wait_exit()) << "Esc did not end the program";
    EXPECT_EQ(app->exit_code(), 0) << app->output();
    EXPECT_EQ(app->output().find("Sanitizer"), std::string::npos) << app->output();
  }
  void start(int width, int height, bool manager, const std::vector<std::string>& options = {},
             const std::string& resources = "", const std::map<std::string, std::string>& env = {}) {
    x.reset(new XServer(width, height, 24, options));
    ASSERT_TRUE(x->ok());
    if (!resources.empty()) x->set_resources(resources);
    if (manager) {
      ASSERT_TRUE(x->start_window_manager());
    }
    app.reset(new App(x->name(), source_dir(), env));
    window = start_windowed(*x, *app);
    ASSERT_NE(window, 0u) << app->output();
    if (manager) {
      x->activate(window);
      ASSERT_TRUE(wait_until([&] { Window f = x->focus(); return f == window || f == x->frame_of(window); }, 30));
    }
    client = x->info(window);
    press(*x, *app, "a");  // a still picture
  }
  // The pointer to a point of the client area, and frames drawn with it there.
  void point_at(int cx, int cy) {
    x->move_pointer(client.x + cx, client.y + cy);
    app->wait_frames(2);
  }
  // Waits until the client area has the size, then for frames drawn at it.
  bool wait_for_size(const std::function<bool(const TopWindow&)>& done) {
    if (!wait_until([&] { return done(x->info(window)); }, 30)) return false;
    client = x->info(window);
    return app->wait_frames(5);
  }
  Screenshot top_row(const TextPlace& place, int scale = 1) {
    app->wait_frames(3);
    return x->screenshot(client.x + scale * place.x, client.y, scale * place.width, scale * 16);
  }
  // Three clicks at these fractions of the client area, then the pointer
  // inside their polygon: the blue control polygon's box must run from the
  // first click to the last, up to the second, each corner under its click.
  void expect_clicks_under_the_pointer(const std::string& what) {
    const int w = client.width, h = client.height;
    const int points[3][2] = {{w / 5, h * 7 / 10}, {w / 2, h / 5}, {w * 4 / 5, h * 7 / 10}};
    point_at(w / 2 + 10, h / 2 + 10);  // the modeler follows the pointer from its first move on
    for (const auto& p : points) {
      point_at(p[0], p[1]);
      press_button(*x, *app, 1);
    }
    point_at(w / 2, h / 2);
    app->wait_frames(3);
    Screenshot s = x->screenshot(client.x, client.y, w, h);
    Box b = bounds(s, blue);
    std::printf("[ figure ] %s (%d x %d): control polygon from (%d, %d) to (%d, %d), expected (%d, %d) to (%d, %d)\n",
                what.c_str(), w, h, b.left, b.top, b.right, b.bottom, points[0][0], points[1][1], points[2][0],
                points[0][1]);
    ASSERT_FALSE(b.empty()) << what << ": no control polygon";
    EXPECT_NEAR(b.left, points[0][0], 2) << what;
    EXPECT_NEAR(b.top, points[1][1], 2) << what;
    EXPECT_NEAR(b.right, points[2][0], 2) << what;
    EXPECT_NEAR(b.bottom, points[0][1], 2) << what;
    for (const auto& p : points) {
      EXPECT_GT(s.count(p[0] - 2, p[1] - 2, 5, 5, blue), 0) << what << ": no corner at " << p[0] << "," << p[1];
    }
  }

  std::unique_ptr<XServer> x;
  std::unique_ptr<App> app;
  Window window = 0;
  TopWindow client{};
};

TEST_F(WindowSize, ResizedSmallerAndMaximizedWindowsKeepPointsUnderThePointerAndTheGlyphsAsDesigned) {
  start(1400, 1100, true);
  ASSERT_EQ(client.width, 800);
  ASSERT_EQ(client.height, 600);
  // The texts at the designed size.
  press(*x, *app, "1");
  const Screenshot name_reference = top_row(surface_name);
  ASSERT_GT(name_reference.count(0, 0, surface_name.width, 16, text), 40) << "no surface name";
  enter_modeler(*x, *app);
  point_at(400, 300);
  const Screenshot kind_reference = top_row(curve_kind);
  ASSERT_GT(kind_reference.count(0, 0, curve_kind.width, 16, text), 80) << "no curve kind";
  expect_clicks_under_the_pointer("800 x 600");
  press(*x, *app, "k");  // back to the viewer

  struct Size {
    const char* what;
    int width, height;  // 0: maximized
  };
  const Size sizes[] = {{"larger than half the screen", 1000, 700}, {"smaller than designed", 640, 480},
                        {"maximized", 0, 0}};
  for (const Size& size : sizes) {
    SCOPED_TRACE(size.what);
    if (size.width) {
      x->resize_window(window, size.width, size.height);
      ASSERT_TRUE(wait_for_size([&](const TopWindow& w) { return w.width == size.width && w.height == size.height; }));
    } else {
      x->maximize(window);
      ASSERT_TRUE(wait_for_size([&](const TopWindow& w) { return w.width > 1200 && w.height > 900; }));
    }
    press(*x, *app, "1");
    EXPECT_LT(top_row(surface_name).differing(name_reference, 60), 8) << "the surface name is not drawn as at 800 x 600";
    enter_modeler(*x, *app);
    point_at(client.width / 2, client.height / 2);
    EXPECT_LT(top_row(curve_kind).differing(kind_reference, 60), 8) << "the curve kind is not drawn as at 800 x 600";
    expect_clicks_under_the_pointer(size.what);
    press(*x, *app, "k");
  }
}

// On a display of 192 dpi (Xft.dpi 192, as desktops set it) the window opens
// at 1600 x 1200, its text twice as large and as sharp, and the modeler's
// points under the pointer. Measured against the same texts at 96 dpi.
TEST_F(WindowSize, ADisplayOfFactorTwoOpensTheWindowTwiceAsLargeWithTextAndModelerScaled) {
  start(1024, 768, false);
  enter_modeler(*x, *app);
  point_at(400, 300);
  const Screenshot kind_reference = top_row(curve_kind);
  const Box reference_box = bounds(kind_reference, text);
  const int reference_count = kind_reference.count(0, 0, kind_reference.width, kind_reference.height, text);
  ASSERT_FALSE(reference_box.empty()) << "no curve kind at 96 dpi";
  TearDown();

  start(1800, 1400, false, {"-dpi", "192"}, "Xft.dpi:\t192\n");
  EXPECT_EQ(client.width, 1600);
  EXPECT_EQ(client.height, 1200);
  enter_modeler(*x, *app);
  point_at(800, 600);
  const Screenshot kind = top_row(curve_kind, 2);
  const Box box = bounds(kind, text);
  const int count = kind.count(0, 0, kind.width, kind.height, text);
  std::printf("[ figure ] curve kind at 192 dpi: box %d x %d (96 dpi: %d x %d), %d text pixels (96 dpi: %d)\n",
              box.right - box.left + 1, box.bottom - box.top + 1, reference_box.right - reference_box.left + 1,
              reference_box.bottom - reference_box.top + 1, count, reference_count);
  ASSERT_FALSE(box.empty()) << "no curve kind at 192 dpi";
  EXPECT_NEAR(box.left, 2 * reference_box.left, 2);
  EXPECT_NEAR(box.top, 2 * reference_box.top, 2);
  EXPECT_NEAR(box.right, 2 * reference_box.right + 1, 2);
  EXPECT_NEAR(box.bottom, 2 * reference_box.bottom + 1, 2);
  EXPECT_NEAR(count, 4 * reference_count, reference_count);
  expect_clicks_under_the_pointer("factor 2");
}

// Where the scale comes from, and its bound: GDK_SCALE first, then
// Xft.dpi, in quarter steps, and never a window larger than the screen.
TEST_F(WindowSize, TheFactorComesFromGdkScaleThenXftDpiAndTheWindowFitsTheScreen) {
  struct Case {
    const char* what;
    int screen_width, screen_height;
    const char* resources;
    const char* gdk_scale;  // "" for unset
    int width, height;
  };
  const Case cases[] = {
      {"GDK_SCALE=2", 1800, 1400, "", "2", 1600, 1200},
      {"GDK_SCALE=1 over Xft.dpi 192", 1800, 1400, "Xft.dpi:\t192\n", "1", 800, 600},
      {"Xft.dpi 144", 1800, 1400, "Xft.dpi:\t144\n", "", 1200, 900},
      {"Xft.dpi 120", 1800, 1400, "Xft.dpi:\t120\n", "", 1000, 750},
      {"GDK_SCALE=1.5", 1800, 1400, "", "1.5", 1200, 900},
      {"Xft.dpi 192 on a screen too small for twice", 1024, 768, "Xft.dpi:\t192\n", "", 1000, 750},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, std::string> env;
    if (c.gdk_scale[0]) env["GDK_SCALE"] = c.gdk_scale;
    start(c.screen_width, c.screen_height, false, {}, c.resources, env);
    EXPECT_EQ(client.width, c.width);
    EXPECT_EQ(client.height, c.height);
    TearDown();
  }
}

// F12 in a window of 1100 x 560 whose output folder has a long path: the
// status line is on the window's bottom text row (544 to 559, not the
// designed 576, which is outside) and fills the row's 99 characters: the
// sentence with the file name whole, then the path's start, "..." and its
// end, with its last folder whole.
TEST_F(WindowSize, TheStatusLineUsesTheWholeWidthOnTheBottomRowAndKeepsTheFileName) {
  const std::string base = make_temp_dir();
  const std::string folder = base + "/pictures-of-surfaces-of-revolution/made-on-the-second-of-january/Spindora-output";
  start(1400, 1100, true, {}, "", {{"SPINDORA_OUTPUT_DIR", folder}});
  x->resize_window(window, 1100, 560);
  ASSERT_TRUE(wait_for_size([](const TopWindow& w) { return w.width == 1100 && w.height == 560; }));
  press(*x, *app, "1");  // the cylinder alone, in the middle: black behind the bottom row
  press(*x, *app, "F12");
  ASSERT_TRUE(wait_until([&] { return !files_in(folder, ".png").empty(); }, 30)) << app->output();
  const std::vector<std::string> pictures = files_in(folder, ".png");
  const std::string name = pictures[0].substr(pictures[0].find_last_of('/') + 1);
  const std::string sentence = "saved " + name + " in ";
  app->wait_frames(3);
  const Screenshot row = x->screenshot(client.x, client.y + 544, 1100, 16);
  const Screenshot above = x->screenshot(client.x, client.y + 528, 1100, 16);
  const size_t columns = 99;
  ASSERT_GT(sentence.size() + folder.size(), columns) << "the path is too short to need cutting";
  const CutReading seen = read_cut_status_line(row, sentence, folder, columns);
  const double best = seen.agreement;
  const std::string& best_text = seen.text;
  std::printf("[ figure ] bottom row of 1100 x 560: %.2f %% of its text pixels as \"%s\"\n", best, best_text.c_str());
  ASSERT_GE(best, 99.0) << "the bottom row does not show the sentence, the path's start, ... and its end";
  const std::string last_folder = folder.substr(folder.find_last_of('/'));
  EXPECT_EQ(best_text.substr(best_text.size() - last_folder.size()), last_folder);
  EXPECT_NE(best_text.find("..."), std::string::npos);
  EXPECT_LT(above.count(0, 0, 1100, 16, text), 20) << "the status line is not on the bottom row alone";
  std::string remove = "rm -rf '" + base + "'";
  EXPECT_EQ(std::system(remove.c_str()), 0);
}

// The modeler's help over its black plane (held H), as drawn at a text
// factor: rows 3 to 9 from column 10 on, x 100 to 660 and y 48 to 160 of
// the 800 x 600 screen, times the factor. The pointer stands far below, so
// that the cross is elsewhere.
Screenshot help_text(XServer& x, App& app, const TopWindow& client, int factor) {
  enter_modeler(x, app);
  x.move_pointer(client.x + client.width - 60, client.y + client.height - 60);
  app.wait_frames(3);
  x.key_down("h");
  app.wait_frames(4);
  Screenshot shot = x.screenshot(client.x + 100 * factor, client.y + 48 * factor, 560 * factor, 112 * factor);
  x.key_up("h");
  app.wait_frames(2);
  press(x, app, "k");
  return shot;
}

// At a whole factor of 2 (GDK_SCALE=2, or Xft.dpi 192) the text is the 1x
// text with every pixel doubled, as sharp; at 144 dpi the window is
// 1200 x 900 and the text stays 1x, as sharp as in an 800 x 600 window.
TEST_F(WindowSize, TextAtAWholeFactorIsTheDesignedTextMagnifiedSharplyAndAFractionalScaleKeepsItAtOne) {
  start(1800, 1400, false);
  const Screenshot one = help_text(*x, *app, client, 1);
  const Sharpness reference = compare_with_magnified(one, one, 1);
  ASSERT_GT(reference.text_pixels, 3000) << "no help text at 96 dpi";
  TearDown();

  struct Case {
    const char* what;
    const char* resources;
    const char* gdk_scale;
    int width, height, factor;
  };
  const Case cases[] = {
      {"GDK_SCALE=2", "", "2", 1600, 1200, 2},
      {"Xft.dpi 192", "Xft.dpi:\t192\n", "", 1600, 1200, 2},
      {"Xft.dpi 144", "Xft.dpi:\t144\n", "", 1200, 900, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, std::string> env;
    if (c.gdk_scale[0]) env["GDK_SCALE"] = c.gdk_scale;
    start(1800, 1400, false, {}, c.resources, env);
    EXPECT_EQ(client.width, c.width);
    EXPECT_EQ(client.height, c.height);
    const Sharpness seen = compare_with_magnified(help_text(*x, *app, client, c.factor), one, c.factor);
    std::printf("[ figure ] help text at %s: %.2f %% of %d text pixels as the 1x text magnified %d times (nearest), "
                "%.1f %% at full brightness (1x: %.1f %%)\n",
                c.what, seen.matching, seen.text_pixels, c.factor, seen.full, reference.full);
    EXPECT_GE(seen.matching, 99.0);
    EXPECT_GT(seen.text_pixels, reference.text_pixels * c.factor * c.factor * 9 / 10);
    TearDown();
  }
}

}  // namespace
