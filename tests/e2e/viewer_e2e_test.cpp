// The 3-D viewer as a person uses it: the gallery at start, one surface and
// its name, the help page while H is held, the toggles, the animation, the
// camera, judged by screenshots of the real program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "tests/e2e/harness.h"
#include "tests/e2e/picture.h"

namespace {

class Viewer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.ok());
    app.reset(new App(x.name(), source_dir()));
    ASSERT_NE(start_windowed(x, *app), 0u) << app->output();
    ASSERT_TRUE(app->wait_frames(5));
  }
  void TearDown() override {
    if (!app->running()) return;
    x.move_pointer(400, 300);
    press(x, *app, "Escape");
    EXPECT_TRUE(app->wait_exit());
    EXPECT_EQ(app->exit_code(), 0) << app->output();
    EXPECT_EQ(app->output().find("Sanitizer"), std::string::npos) << app->output();
  }
  Screenshot shot(int frames = 3) {
    app->wait_frames(frames);
    return x.screenshot(0, 0, 800, 600);
  }
  // The picture below the top text row, where the frame rate changes with
  // every frame.
  Screenshot below_top_row(int frames = 3) {
    app->wait_frames(frames);
    return x.screenshot(0, 16, 800, 584);
  }
  // Stops the animation, so that two screenshots of the same view are equal.
  void stop_animation() {
    press(x, *app, "a");
    app->wait_frames(3);
  }
  XServer x;
  std::unique_ptr<App> app;
};

TEST_F(Viewer, StartShowsTheNineSurfacesOnAGridWithOnlyTheFrameRateOnTop) {
  Screenshot s = shot(10);
  if (const char* path = std::getenv("SPINDORA_SCREENSHOT")) s.save_ppm(path);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      EXPECT_GT(lit_pixels(s, cell(dx, dy)), 2000) << "no surface at grid place " << dx << "," << dy;
    }
  // The cylinder in the middle fills its square: a textured band 4 units long.
  EXPECT_GT(lit_pixels(s, cell(0, 0)), 9000);
  // The frame rate is printed at the top left, and no name beside it.
  EXPECT_GT(s.count(0, 0, 44, 16, white_text), 10);
  EXPECT_EQ(name_pixels(s), 0);
}

TEST_F(Viewer, ADigitShowsOneSurfaceAndItsName) {
  x.key_down("1");
  Screenshot one = shot(5);
  x.key_up("1");
  EXPECT_GT(lit_pixels(one, cell(0, 0)), 9000);
  for (int dx : {-1, 1}) EXPECT_EQ(lit_pixels(one, cell(dx, 0)), 0) << "a gallery surface is still drawn";
  EXPECT_GT(name_pixels(one), 30) << "no surface name";

  // The selection stays after the key is released; 0 brings the gallery back.
  Screenshot still = shot(5);
  EXPECT_EQ(lit_pixels(still, cell(1, 0)), 0);
  press(x, *app, "0");
  Screenshot gallery = shot(5);
  EXPECT_GT(lit_pixels(gallery, cell(1, 0)), 2000);
  EXPECT_EQ(name_pixels(gallery), 0);
}

TEST_F(Viewer, HelpIsShownOnlyWhileHIsHeld) {
  stop_animation();
  // Screenshots below the top row, where the frame rate changes.
  auto below_top_row = [&](int frames) {
    app->wait_frames(frames);
    return x.screenshot(0, 16, 800, 584);
  };
  Screenshot before = below_top_row(3);
  x.key_down("h");
  Screenshot help = below_top_row(5);
  x.key_up("h");
  Screenshot after = below_top_row(5);
  // The help's rows 3 to 19 from column 13 on: "Control keys:" on row 6
  // starts over the black gap left of the gallery.
  EXPECT_GT(help.differing(before, 40), 3000);
  EXPECT_GT(help.count(165, 80, 60, 16, white_text), 20) << "no \"Control keys:\" line";
  EXPECT_GT(help.count(165, 80, 60, 16, white_text), before.count(165, 80, 60, 16, white_text) + 20);
  // Below the designed page, rows 20 to 22 from column 20: E, F12 and O.
  for (int row = 20; row <= 22; ++row) {
    SCOPED_TRACE(row);
    const int y = row * 16 - 16;
    EXPECT_GT(help.count(220, y, 330, 16, white_text), before.count(220, y, 330, 16, white_text) + 40)
        << "no help line for a key added since";
  }
  EXPECT_LT(after.differing(before, 40), 50) << "the help stayed after H was released";
}

TEST_F(Viewer, KeysLetGoWhileAltIsHeldStopActing) {
  stop_animation();
  Screenshot before = below_top_row(3);
  // Up and H held, then Alt pressed, Up and H let go, Alt let go.
  x.key_down("Up");
  x.key_down("h");
  Screenshot flying = below_top_row(5);
  EXPECT_GT(flying.differing(before, 30), 1000) << "Up did not fly forward";
  x.key_down("Alt_L");
  app->wait_frames(2);
  x.key_up("Up");
  x.key_up("h");
  app->wait_frames(2);
  x.key_up("Alt_L");
  Screenshot stopped = below_top_row(5);
  Screenshot later = below_top_row(10);
  // Still, up to noise: near the camera, a few texels at a surface's rim
  // were seen to change between frames of the sanitizer build; flying on
  // changes a few hundred thousand pixels.
  EXPECT_LT(later.differing(stopped, 40), 300) << "the camera kept flying with nothing held";
  // Had H stayed down, the help would be on now and gone after a plain tap
  // (its page of text is many thousand pixels; the still view's noise above
  // was seen at 57 pixels here in a full run of the suite).
  press(x, *app, "h");
  Screenshot after_tap = below_top_row(5);
  EXPECT_LT(after_tap.differing(later, 40), 300) << "the help stayed on";
}

TEST_F(Viewer, TogglesChangeThePictureAsTheyShould) {
  stop_animation();
  x.key_down("1");  // the cylinder alone, facing the camera
  app->wait_frames(3);
  Cell middle = cell(0, 0);
  Screenshot base = shot();
  Rgb base_mean = base.mean(middle.x, middle.y, 100, 100);

  press(x, *app, "t");  // untextured: the material's white
  Screenshot untextured = shot();
  Rgb plain = untextured.mean(middle.x, middle.y, 100, 100);
  EXPECT_GT(plain.r, 200);
  EXPECT_NEAR(plain.r, plain.b, 10);
  EXPECT_NEAR(plain.g, plain.b, 10);
  press(x, *app, "t");

  press(x, *app, "p");  // lines: the background shows between them
  Screenshot lines = shot();
  EXPECT_GT(lines.count(middle.x, middle.y, 100, 100, black), 2000);
  EXPECT_LT(base.count(middle.x, middle.y, 100, 100, black), 100);
  press(x, *app, "p");

  press(x, *app, "l");  // lit: the light comes from the eye, the sides darken
  Screenshot lit_picture = shot();
  Rgb lit_mean = lit_picture.mean(middle.x, middle.y, 100, 100);
  EXPECT_LT(lit_mean.r + lit_mean.g + lit_mean.b, base_mean.r + base_mean.g + base_mean.b);
  // The cylinder's top edge faces away from the eye: darker than its middle.
  Rgb edge = lit_picture.mean(340, 232, 120, 6);
  Rgb centre = lit_picture.mean(340, 297, 120, 6);
  EXPECT_LT(edge.r + edge.g + edge.b, centre.r + centre.g + centre.b);

  press(x, *app, "v");  // flat facets under the light: the shading changes
  Screenshot flat = shot();
  EXPECT_GT(flat.differing(lit_picture, 8), 500);
  press(x, *app, "v");
  press(x, *app, "l");
  Screenshot back = shot();
  x.key_up("1");
  EXPECT_LT(back.differing(base, 8), 300) << "toggling twice did not restore the picture";
}

TEST_F(Viewer, KeysPressedWithAltHeldDoNotReachTheViewer) {
  stop_animation();
  x.key_down("1");
  Screenshot base = below_top_row();
  x.key_down("Alt_L");
  press(x, *app, "t");
  x.key_up("Alt_L");
  Screenshot with_alt = below_top_row();
  EXPECT_LT(with_alt.differing(base, 8), 300) << "Alt+T toggled texturing";
  press(x, *app, "t");  // without Alt it does
  Screenshot without_alt = below_top_row();
  x.key_up("1");
  EXPECT_GT(without_alt.differing(base, 8), 5000);
}

TEST_F(Viewer, AStopsAndRestartsTheAnimation) {
  Screenshot moving_1 = shot();
  Screenshot moving_2 = shot(10);
  EXPECT_GT(moving_2.differing(moving_1, 30), 500) << "the gallery does not move";
  stop_animation();
  // Below the top row (where the frame rate changes) two frames are equal.
  Screenshot below_text_1 = x.screenshot(0, 20, 800, 580);
  app->wait_frames(10);
  Screenshot below_text_2 = x.screenshot(0, 20, 800, 580);
  EXPECT_EQ(below_text_2.differing(below_text_1, 4), 0);
  press(x, *app, "a");
  Screenshot again = shot(10);
  app->wait_frames(10);
  Screenshot again_later = x.screenshot(0, 0, 800, 600);
  EXPECT_GT(again_later.differing(again, 30), 500) << "the animation did not start again";
}

TEST_F(Viewer, CameraKeysAndTheMouseMoveTheView) {
  stop_animation();
  Screenshot start = x.screenshot(0, 20, 800, 580);
  press(x, *app, "r");  // home: 7 units from the middle surface
  Screenshot home = shot();
  Screenshot home_view = x.screenshot(0, 20, 800, 580);
  EXPECT_GT(home_view.differing(start, 30), 20000) << "R did not move the camera";
  // From z = 7 the cylinder fills much more of the window.
  EXPECT_GT(home.count(250, 200, 300, 200, lit), 55000);

  press(x, *app, "Down");  // backward
  app->wait_frames(3);
  Screenshot back = x.screenshot(0, 20, 800, 580);
  EXPECT_GT(back.differing(home_view, 30), 1000);
  press(x, *app, "Right");  // turn right: the scene moves left
  app->wait_frames(3);
  Screenshot turned = x.screenshot(0, 20, 800, 580);
  EXPECT_GT(turned.differing(back, 30), 1000);

  // The mouse looks around. The program puts the cursor back every frame, so
  // move it as a hand does: a little, again and again.
  for (int step = 0; step < 8; ++step) {
    x.move_pointer(440, 300);
    app->wait_frames(1);
  }
  x.move_pointer(400, 300);
  app->wait_frames(3);
  Screenshot looked_view = x.screenshot(0, 20, 800, 580);
  EXPECT_GT(looked_view.differing(turned, 30), 1000) << "the mouse did not turn the camera";
}

}  // namespace
