// The curve modeler as a person uses it: M, clicks, the curve and its
// construction lines, finishing into surface 9, and F1 while modeling.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/e2e/harness.h"
#include "tests/e2e/picture.h"

namespace {

class Modeler : public ::testing::Test {
 protected:
  void start(int screen_width = 1024, int screen_height = 768) {
    x.reset(new XServer(screen_width, screen_height));
    ASSERT_TRUE(x->ok());
    app.reset(new App(x->name(), source_dir()));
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

}  // namespace
