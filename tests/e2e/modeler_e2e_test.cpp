// The curve modeler as a person uses it: M, clicks, the curve and its
// construction lines, finishing into surface 9, and F1 while modeling;
// Backspace and the middle-button drag; curve files written by S and by
// finishing, and opened again from the command line, by a drop and by O,
// bad ones reported.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/picture.h"

namespace {

class Modeler : public ::testing::Test {
 protected:
  void start(int screen_width = 1024, int screen_height = 768, const std::vector<std::string>& args = {}) {
    x.reset(new XServer(screen_width, screen_height));
    ASSERT_TRUE(x->ok());
    app.reset(new App(x->name(), source_dir(), {}, spindora_binary(), args));
    ASSERT_NE(start_windowed(*x, *app), 0u) << app->output();
    press(*x, *app, "a");  // a still picture, so that views can be compared
    ASSERT_TRUE(app->wait_frames(3));
  }
  void TearDown() override {
    if (!app || !app->running()) return;
    x->move_pointer(400, 300);
    press(*x, *app, "Escape");
    EXPECT_TRUE(app->wait_exit());
    EXPECT_EQ(app->exit_code(), 0) << app->output();
    EXPECT_EQ(app->output().find("Sanitizer"), std::string::npos) << app->output();
  }
  // The picture below the top row (where the frame rate and the cursor
  // position are printed).
  Screenshot view() {
    app->wait_frames(3);
    return x->screenshot(0, 16, 800, 584);
  }
  void click_at(int px, int py) {
    x->move_pointer(px, py);
    app->wait_frames(1);
    press_button(*x, *app, 1);
  }
  // Surface 9 alone, as it looks now.
  Screenshot surface_nine() {
    x->move_pointer(400, 300);
    x->key_down("9");
    Screenshot s = view();
    x->key_up("9");
    return s;
  }

 public:  // for the curve-file helpers below
  std::unique_ptr<XServer> x;
  std::unique_ptr<App> app;
};

TEST_F(Modeler, MShowsTheCrossAtTheCursorOnBlack) {
  start();
  x->move_pointer(300, 200);
  enter_modeler(*x, *app);
  x->move_pointer(300, 200);
  Screenshot s = view();  // y is 16 pixels up in this picture
  // The cross: arms of 5 pixels around the cursor, on a black screen.
  EXPECT_GT(s.count(294, 200 - 16 - 1, 13, 3, white), 5) << "no horizontal arm";
  EXPECT_GT(s.count(299, 200 - 16 - 6, 3, 13, white), 5) << "no vertical arm";
  EXPECT_LT(s.count(0, 0, 800, 584, lit), 200) << "the viewer is still drawn";
}

// H shows the designed lines and, below them from row 10, one line for each
// key or button added since (S, Backspace, the middle button, P, F12).
TEST_F(Modeler, HelpNamesTheKeysAddedSinceBelowTheDesignedLines) {
  start();
  enter_modeler(*x, *app);
  x->move_pointer(60, 590);  // the cross away from the help
  Screenshot before = view();
  x->key_down("h");
  Screenshot help = view();
  x->key_up("h");
  for (int row : {3, 6, 8, 9, 10, 11, 12, 13, 14}) {
    SCOPED_TRACE(row);
    const int y = row * 16 - 16;  // the picture starts below the top row
    EXPECT_EQ(before.count(0, y, 800, 16, white_text), 0);
    EXPECT_GT(help.count(110, y, 500, 16, white_text), 40) << "no help line on this row";
  }
  EXPECT_EQ(help.count(0, 15 * 16 - 16, 800, 16 * 20, white_text), 0) << "help below row 14";
}

// P shows surface 9 of the curve being drawn, lit and textured in the top
// right quarter and turning, in a grey frame; the rest of the picture stays
// as it was, and P again takes it away.
TEST_F(Modeler, PShowsTheTurningSurfaceInTheTopRightQuarter) {
  start();
  enter_modeler(*x, *app);
  click_at(100, 500);
  click_at(250, 400);
  click_at(380, 560);
  x->move_pointer(390, 590);
  Screenshot before = view();
  EXPECT_LT(before.count(quarter_x, quarter_y, quarter_w, quarter_h, lit), 50) << "the corner is empty without P";

  press(*x, *app, "p");
  Screenshot on = view();
  if (const char* keep = std::getenv("SPINDORA_SCREENSHOT")) on.save_ppm(keep);
  EXPECT_GT(on.count(quarter_x, quarter_y, quarter_w, quarter_h, earth), 3000) << "no textured surface";
  EXPECT_GT(on.count(400, 0, 1, 284, grey), 250) << "no frame on the left";
  EXPECT_GT(on.count(400, 283, 400, 1, grey), 350) << "no frame at the bottom";
  EXPECT_EQ(on.count(0, 0, 800, 584, red), 0) << "a printable curve has no red frame";
  // Outside the quarter the picture is the modeler's as before.
  int changed_outside = 0;
  for (int py = 0; py < 584; ++py)
    for (int px = 0; px < 800; ++px) {
      if (px >= quarter_x && py < quarter_h) continue;
      const Rgb a = on.at(px, py), b = before.at(px, py);
      changed_outside += std::abs(a.r - b.r) > 40 || std::abs(a.g - b.g) > 40 || std::abs(a.b - b.b) > 40;
    }
  EXPECT_LT(changed_outside, 20) << "the preview changed the modeler's own picture";

  // Turning about its axis: the texture moves on.
  const Screenshot first = view();
  EXPECT_TRUE(wait_until(
      [&] {
        const Screenshot later = view();
        return later.differing(first, 40) > 500;
      },
      30))
      << "the surface does not turn";

  press(*x, *app, "p");
  EXPECT_LT(view().differing(before, 40), 50) << "P again: the picture without the preview";
}

// A curve whose two ends lie at the same x would be refused for printing:
// the preview's frame turns red and the status line gives the reason;
// moving the end away makes it printable again.
TEST_F(Modeler, ARefusedOutlineGetsARedFrameAndTheReasonOnTheStatusLine) {
  start();
  enter_modeler(*x, *app);
  click_at(200, 500);
  click_at(300, 420);
  x->move_pointer(200, 450);
  press(*x, *app, "p");
  ASSERT_TRUE(wait_until([&] { return view().count(400, 0, 1, 284, red) > 250; }, 30)) << "no red frame";
  const int status_pixels = x->screenshot(0, 584, 800, 16).count(0, 0, 800, 16, white_text);
  EXPECT_GT(status_pixels, 300) << "no reason on the status line";

  x->move_pointer(390, 560);
  ASSERT_TRUE(wait_until([&] { return view().count(400, 0, 1, 284, grey) > 250; }, 30)) << "the frame stays red";
  EXPECT_EQ(view().count(0, 0, 800, 584, red), 0);
  EXPECT_LT(x->screenshot(0, 584, 800, 16).count(0, 0, 800, 16, white_text), 20) << "the reason stays";
}

TEST_F(Modeler, BezierClicksDrawAWhiteCurveWithABlueControlPolygon) {
  start();
  enter_modeler(*x, *app);
  click_at(200, 400);
  click_at(400, 150);
  x->move_pointer(600, 400);
  Screenshot s = view();
  EXPECT_GT(s.count(0, 0, 800, 584, blue), 100) << "no control polygon";
  EXPECT_GT(s.count(0, 0, 800, 584, white), 100) << "no curve";
  // The curve runs from the first point towards the cursor: it passes the
  // middle of the picture below the apex of the control polygon.
  EXPECT_GT(s.count(380, 250 - 16, 40, 60, white), 3);
  EXPECT_EQ(s.count(0, 0, 800, 584, red), 0);
}

TEST_F(Modeler, AHermiteCurveShowsItsRedTangentLines) {
  start();
  press(*x, *app, "2");  // only seen by the modeler: enter first
  enter_modeler(*x, *app);
  press(*x, *app, "2");
  press(*x, *app, "m");  // a new curve of the Hermite kind
  click_at(200, 300);    // a point
  x->move_pointer(260, 200);
  Screenshot after_point = view();
  EXPECT_GT(after_point.count(0, 0, 800, 584, red), 20) << "no tangent line to the cursor";
  click_at(260, 200);  // its tangent
  click_at(500, 300);  // the next point
  click_at(560, 400);  // its tangent: the first segment is complete
  x->move_pointer(650, 300);
  Screenshot s = view();
  EXPECT_GT(s.count(0, 0, 800, 584, red), 40);
  EXPECT_GT(s.count(0, 0, 800, 584, blue), 40);
  EXPECT_GT(s.count(0, 0, 800, 584, white), 100);
}

TEST_F(Modeler, FinishingMakesTheCurveTheProfileOfSurfaceNineUntilF1) {
  start(800, 600);  // full screen and windowed both work here
  Screenshot arch = surface_nine();
  ASSERT_GT(arch.count(0, 0, 800, 584, lit), 5000);

  enter_modeler(*x, *app);
  click_at(100, 500);
  click_at(250, 150);
  click_at(400, 500);
  click_at(550, 150);
  x->move_pointer(700, 500);
  app->wait_frames(2);
  press_button(*x, *app, 3);  // finish: back to the viewer
  ASSERT_TRUE(app->wait_frames(3));
  Screenshot wave = surface_nine();
  EXPECT_GT(wave.count(0, 0, 800, 584, lit), 5000) << "surface 9 vanished";
  EXPECT_GT(wave.differing(arch, 40), 5000) << "surface 9 still shows the default arch";

  // F1 rebuilds the window (full screen: this screen takes the mode) and the
  // scene: the default arch again.
  x->key("F1");
  ASSERT_TRUE(wait_until([&] { return x->maps_of("Spindora") >= 2; }, 60));
  x->move_pointer(400, 300);
  ASSERT_TRUE(app->wait_frames(3));
  Screenshot again = surface_nine();
  EXPECT_LT(again.differing(arch, 40), 1500) << "after F1 surface 9 is not the default arch";
}

TEST_F(Modeler, F1WhileModelingNeitherCrashesNorLosesTheModeler) {
  start(800, 600);
  enter_modeler(*x, *app);
  click_at(200, 400);
  click_at(400, 200);
  x->key("F1");
  ASSERT_TRUE(wait_until([&] { return x->maps_of("Spindora") >= 2; }, 60));
  // The new window is mapped before its scene setup parks the cursor at
  // (400, 300); move the pointer only once frames are being drawn.
  ASSERT_TRUE(app->wait_frames(2)) << app->output();
  x->move_pointer(300, 300);
  ASSERT_TRUE(app->wait_frames(5)) << app->output();
  // Still modeling, on a fresh curve: the cross on black, no surfaces.
  Screenshot s = view();
  EXPECT_LT(s.count(0, 0, 800, 584, lit), 200);
  EXPECT_GT(s.count(294, 300 - 16 - 1, 13, 3, white), 5) << "no cross after the switch";
  click_at(300, 300);
  click_at(500, 200);
  x->move_pointer(600, 400);
  EXPECT_GT(view().count(0, 0, 800, 584, blue), 50) << "clicks no longer make a curve";
  press_button(*x, *app, 3);
  ASSERT_TRUE(app->wait_frames(3));
  EXPECT_TRUE(app->running());
}

// ---- editing: Backspace and the middle button --------------------------------

// Whether the picture (below the top row) shows any pixel of the colour in a
// square of 11 pixels around screen point (px, py).
int near(const Screenshot& s, int px, int py, bool (*colour)(Rgb)) { return s.count(px - 5, py - 16 - 5, 11, 11, colour); }

TEST_F(Modeler, BackspaceTakesBackTheLastClickAtOnce) {
  start();
  enter_modeler(*x, *app);
  click_at(150, 450);
  click_at(400, 150);
  click_at(650, 450);
  x->move_pointer(650, 250);
  Screenshot three = view();
  ASSERT_GT(near(three, 650, 450, blue), 3) << "the control polygon runs through the third point";

  press(*x, *app, "BackSpace");
  Screenshot two = view();
  EXPECT_EQ(near(two, 650, 450, blue) + near(two, 650, 450, white), 0) << "the third point is still drawn";
  EXPECT_GT(near(two, 400, 150, blue), 3) << "the second point went too";
  EXPECT_GT(two.count(0, 0, 800, 584, white), 100) << "no curve left";

  // Backspace down to nothing, then a click starts again.
  press(*x, *app, "BackSpace");
  press(*x, *app, "BackSpace");
  press(*x, *app, "BackSpace");
  Screenshot none = view();
  EXPECT_EQ(none.count(0, 0, 800, 584, blue), 0) << "points left after taking back every click";
  click_at(300, 300);
  x->move_pointer(500, 300);
  EXPECT_GT(view().count(0, 0, 800, 584, blue), 100) << "clicks no longer insert after taking back";
}

TEST_F(Modeler, TheMiddleButtonDragsThePointUnderThePointer) {
  start();
  enter_modeler(*x, *app);
  click_at(150, 450);
  click_at(400, 150);
  x->move_pointer(650, 450);
  ASSERT_GT(near(view(), 400, 150, blue), 3);

  // Taken 3 pixels off the point, dragged 250 pixels down, still held.
  x->move_pointer(403, 153);
  app->wait_frames(2);
  x->button_down(2);
  app->wait_frames(3);
  x->move_pointer(403, 403);
  Screenshot held = view();
  EXPECT_EQ(near(held, 400, 150, blue), 0) << "the point did not move while dragged";
  EXPECT_GT(near(held, 400, 400, blue), 3) << "the polygon does not follow the dragged point";
  x->button_up(2);
  app->wait_frames(2);

  // Released: the point stays, the pointer moves on alone.
  x->move_pointer(650, 450);
  Screenshot after = view();
  EXPECT_GT(near(after, 400, 400, blue), 3);
  EXPECT_EQ(near(after, 400, 150, blue), 0);
  // Far from any point the middle button takes nothing.
  x->move_pointer(600, 100);
  app->wait_frames(2);
  x->button_down(2);
  app->wait_frames(3);
  x->move_pointer(600, 200);
  x->button_up(2);
  x->move_pointer(650, 450);
  Screenshot untouched = view();
  EXPECT_GT(near(untouched, 400, 400, blue), 3);
  EXPECT_GT(near(untouched, 150, 450, blue), 3);
}

// ---- curve files -------------------------------------------------------------


// The clicks of the curve the file tests draw, and the file they give.
void draw_wave(Modeler& test) {
  enter_modeler(*test.x, *test.app);
  for (int px : {100, 250, 400, 550}) {
    test.x->move_pointer(px, px == 250 || px == 550 ? 150 : 500);
    test.app->wait_frames(1);
    press_button(*test.x, *test.app, 1);
  }
  test.x->move_pointer(700, 500);
  test.app->wait_frames(2);
}
const char wave_file[] = "spindora-curve 1\nbezier\n100 99\n250 449\n400 99\n550 449\n700 99\n";

// Surface 9 without the top row and the status line at the bottom.
Screenshot surface_nine_body(Modeler& test) {
  test.x->move_pointer(400, 300);
  test.x->key_down("9");
  test.app->wait_frames(3);
  Screenshot s = test.x->screenshot(0, 16, 800, 560);
  test.x->key_up("9");
  return s;
}

TEST_F(Modeler, SWritesTheCurveBeingDrawnAndTheStatusLineSaysWhere) {
  start();
  draw_wave(*this);
  press(*x, *app, "s");
  ASSERT_TRUE(wait_until([&] { return files_in(app->output_dir(), ".spdcurve").size() == 1; }, 30)) << app->output();
  const std::string path = files_in(app->output_dir(), ".spdcurve")[0];
  EXPECT_EQ(file_bytes(path), wave_file);
  EXPECT_EQ(std::filesystem::path(path).filename().string().rfind("curve-", 0), 0u) << path;
  app->wait_frames(3);
  // Letters on the bottom row, not a bar of filled cells.
  const int status_pixels = x->screenshot(0, 576, 800, 16).count(0, 0, 800, 16, white_text);
  EXPECT_GT(status_pixels, 100) << "no status line";
  EXPECT_LT(status_pixels, 4000) << "the status line is drawn without its glyphs";
  EXPECT_NE(app->output().find("spindora: Curve saved as " + std::filesystem::path(path).filename().string()),
            std::string::npos)
      << app->output();
  // Still modeling: the curve is on the screen, and finishing keeps a copy.
  EXPECT_GT(view().count(0, 0, 800, 584, blue), 100);
  press_button(*x, *app, 3);
  ASSERT_TRUE(wait_until([&] { return files_in(app->output_dir(), ".spdcurve").size() == 2; }, 30)) << app->output();
}

// A copy of the curve file finishing kept, outside the output folder (which
// goes with the app), and the picture of surface 9 it gave.
struct FinishedWave {
  std::string path;
  Screenshot picture;
};

FinishedWave finish_wave(Modeler& test, const std::string& keep_in) {
  FinishedWave out;
  draw_wave(test);
  press_button(*test.x, *test.app, 3);
  test.app->wait_frames(3);
  out.picture = surface_nine_body(test);
  const std::vector<std::string> files = files_in(test.app->output_dir(), ".spdcurve");
  EXPECT_EQ(files.size(), 1u);
  if (files.empty()) return out;
  EXPECT_EQ(file_bytes(files[0]), wave_file);
  out.path = keep_in + "/wave curve.spdcurve";  // a space, as file managers' names have
  std::filesystem::copy_file(files[0], out.path);
  return out;
}

TEST_F(Modeler, AFileOnTheCommandLineGivesTheSurfaceThatWasClicked) {
  start();
  const Screenshot arch = surface_nine_body(*this);
  const std::string keep = make_temp_dir();
  const FinishedWave wave = finish_wave(*this, keep);
  ASSERT_FALSE(wave.path.empty());
  ASSERT_GT(wave.picture.differing(arch, 40), 5000) << "the wave looks like the default arch";
  press(*x, *app, "Escape");
  ASSERT_TRUE(app->wait_exit());

  start(1024, 768, {wave.path});
  Screenshot opened = surface_nine_body(*this);
  EXPECT_LT(opened.differing(wave.picture, 40), 300) << "surface 9 is not the curve of the file";
  EXPECT_NE(app->output().find("spindora: Opened wave curve.spdcurve from " + keep), std::string::npos)
      << app->output();
  std::filesystem::remove_all(keep);
}

TEST_F(Modeler, ADroppedFileAndOBringBackTheSurfaceThatWasClicked) {
  start();
  const std::string keep = make_temp_dir();
  const FinishedWave wave = finish_wave(*this, keep);
  ASSERT_FALSE(wave.path.empty());

  // An empty curve: surface 9 is gone.
  enter_modeler(*x, *app);
  press(*x, *app, "k");
  app->wait_frames(3);
  ASSERT_GT(surface_nine_body(*this).differing(wave.picture, 40), 5000);

  const Window window = x->find("Spindora");
  std::string failure;
  ASSERT_TRUE(x->drop_file(window, 400, 300, wave.path, &failure)) << failure;
  ASSERT_TRUE(wait_until([&] { return app->output().find("spindora: Opened wave curve.spdcurve") != std::string::npos; },
                         30))
      << app->output();
  EXPECT_LT(surface_nine_body(*this).differing(wave.picture, 40), 300) << "the drop did not give the clicked surface";

  // Again empty; O opens the newest file of the output folder: the wave
  // that finishing kept.
  enter_modeler(*x, *app);
  press(*x, *app, "k");
  app->wait_frames(3);
  ASSERT_GT(surface_nine_body(*this).differing(wave.picture, 40), 5000);
  press(*x, *app, "o");
  app->wait_frames(3);
  EXPECT_LT(surface_nine_body(*this).differing(wave.picture, 40), 300) << "O did not give the clicked surface";
  std::filesystem::remove_all(keep);
}

TEST_F(Modeler, BadCurveFilesAreReportedAndSurfaceNineStaysTheDefault) {
  start();
  const Screenshot arch = surface_nine_body(*this);
  press(*x, *app, "Escape");
  ASSERT_TRUE(app->wait_exit());

  const std::string dir = make_temp_dir();
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir + "/" + name, std::ios::binary) << text;
    return dir + "/" + name;
  };
  ASSERT_EQ(mkfifo((dir + "/fifo.spdcurve").c_str(), 0600), 0);
  std::filesystem::create_directory(dir + "/folder.spdcurve");
  struct Case {
    std::string path, reason;
  };
  const Case cases[] = {
      {write("empty.spdcurve", ""), ": the file is empty, not a curve file"},
      {write("picture.spdcurve", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)), ":1: not UTF-8 text"},
      {write("mesh.spdcurve", "solid cube\n"),
       ":1: expected \"spindora-curve 1\", found \"solid cube\": not a curve file"},
      {write("far.spdcurve", "spindora-curve 1\nbezier\n10 10\n900 10\n"), ":4: x \"900\" is out of range 0 to 799"},
      {write("one.spdcurve", "spindora-curve 1\nbezier\n10 20\n"), ":3: fewer than two points: a curve needs two"},
      {dir + "/fifo.spdcurve", ": not a regular file"},
      {dir + "/folder.spdcurve", ": is a folder"},
      {dir + "/missing.spdcurve", ": No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    app.reset(new App(x->name(), source_dir(), {}, spindora_binary(), {c.path}));
    const Window question = x->wait_for_window("Start FullScreen?");
    ASSERT_NE(question, 0u) << app->output();
    x->answer_box(question, false);
    const Window box = x->wait_for_window("Curve file");
    ASSERT_NE(box, 0u) << "no box for the bad file\n" << app->output();
    EXPECT_NE(app->output().find("spindora: cannot open the curve file: " + c.path + c.reason + "\n"),
              std::string::npos)
        << app->output();
    x->answer_box(box, true);
    ASSERT_TRUE(x->wait_for_no_window("Curve file"));
    ASSERT_TRUE(app->wait_frames(3)) << "no frames after the box";
    press(*x, *app, "a");
    EXPECT_LT(surface_nine_body(*this).differing(arch, 40), 300) << "surface 9 is not the default arch";
    press(*x, *app, "Escape");
    ASSERT_TRUE(app->wait_exit());
    EXPECT_EQ(app->exit_code(), 0);
    EXPECT_EQ(app->output().find("Sanitizer"), std::string::npos) << app->output();
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
