// The program as a native Wayland client (SDL's Wayland backend, no X11):
// weston runs on the test's Xvfb with its X11 backend and kiosk shell, which
// shows the client in an X window of 800 x 600; keys and pointer go in
// through XTest to that window and the pictures come out of it. Without an
// X display the start question falls back to standard error (No: windowed).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/picture.h"

namespace {

const char* const socket_name = "spindora-wayland";
const char* const compositor_name = "Weston Compositor - screen0";

// The centre of the modeler's cross on its black plane: the middle of the
// first run of ten or more white pixels in a row below the top text row.
bool find_cross(const Screenshot& s, int top, int* cx, int* cy) {
  for (int y = top; y < s.height; ++y) {
    int run = 0;
    for (int px = 0; px <= s.width; ++px) {
      if (px < s.width && white(s.at(px, y))) {
        ++run;
        continue;
      }
      if (run >= 10) {
        *cx = px - run + run / 2;
        *cy = y;
        return true;
      }
      run = 0;
    }
  }
  return false;
}

class Wayland : public ::testing::Test {
 protected:
  // weston on the Xvfb: an output of width x height at a scale (its X window
  // is that many times as large), with the X server's keyboard layout.
  void start_compositor(int width = 800, int height = 600, int scale = 1) {
    ASSERT_TRUE(x.ok());
    runtime = make_temp_dir();
    chmod(runtime.c_str(), 0700);
    compositor.reset(new App(x.name(), runtime, {{"XDG_RUNTIME_DIR", runtime}}, "weston",
                             {"--backend=x11-backend.so", "--shell=kiosk-shell.so", std::string("--socket=") + socket_name,
                              "--width=" + std::to_string(width), "--height=" + std::to_string(height),
                              "--scale=" + std::to_string(scale), "--use-pixman", "--idle-time=0"}));
    screen = x.wait_for_window(compositor_name);
    ASSERT_NE(screen, 0u) << "weston did not start: " << compositor->output();
    const std::string socket = runtime + "/" + socket_name;
    ASSERT_TRUE(wait_until([&] { struct stat s; return stat(socket.c_str(), &s) == 0; }, 30));
  }
  void TearDown() override {
    if (app && app->running()) {
      x.move_pointer(400, 300);
      press(x, *app, "Escape");
      EXPECT_TRUE(app->wait_exit());
    }
  }
  // Starts the program on the compositor alone: no DISPLAY, SDL's Wayland
  // backend, and waits until it draws.
  void start(const std::map<std::string, std::string>& extra = {}) {
    // In a sanitizer build, no leak check for this run: SDL's Wayland
    // backend, libdecor and Mesa's EGL keep memory at exit (some of it in
    // plugins unloaded before the check, so no suppression can name them).
    // Address and undefined-behaviour checks stay on.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::string asan_options = std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0";
    std::map<std::string, std::string> env = {{"XDG_RUNTIME_DIR", runtime},
                                              {"WAYLAND_DISPLAY", socket_name},
                                              {"SDL_VIDEODRIVER", "wayland"},
                                              {"ASAN_OPTIONS", asan_options}};
    for (const auto& entry : extra) env[entry.first] = entry.second;
    app.reset(new App("", source_dir(), env));
    // Keys go to the X window under the pointer: the compositor's.
    x.move_pointer(400, 300);
    ASSERT_TRUE(app->wait_frames(5, 60)) << app->output();
  }
  Screenshot view(int frames = 3) {
    app->wait_frames(frames);
    return x.screenshot(0, 0, 800, 600);
  }
  // The compositor shows a presented frame in its own time: the screen is
  // read until it shows what is expected (or a generous bound passes), and
  // the last picture read is judged.
  Screenshot view_when(const std::function<bool(const Screenshot&)>& shows) {
    Screenshot last = view();
    wait_until(
        [&] {
          last = view(1);
          return shows(last);
        },
        30);
    return last;
  }
  // In the modeler, on a width x height picture whose cross has arms of
  // arm pixels: where the compositor's pointer stands against the X pointer
  // (the cross after a move to the middle), then a click with the cross on
  // each corner; the control polygon's corners must stand under the clicks.
  void click_corners_under_the_pointer(int width, int height, int arm, const std::vector<std::array<int, 2>>& corners,
                                       int* offset_x, int* offset_y) {
    ASSERT_TRUE(wait_until(
        [&] {
          x.move_pointer(width + 100, height + 100);
          x.move_pointer(width / 2, height / 2);
          app->wait_frames(2);
          // The compositor passes the motion on in its own time: the cross
          // must stand still over a few frames to be where the pointer is.
          int cx = 0, cy = 0, later_x = 0, later_y = 0;
          if (!find_cross(x.screenshot(0, 0, width, height), 40, &cx, &cy)) return false;
          app->wait_frames(5);
          if (!find_cross(x.screenshot(0, 0, width, height), 40, &later_x, &later_y)) return false;
          if (later_x != cx || later_y != cy) return false;
          *offset_x = width / 2 - cx;
          *offset_y = height / 2 - cy;
          return true;
        },
        30))
        << "no cross in the modeler";
    const int side = 2 * arm + 5;
    for (const auto& c : corners) {
      x.move_pointer(c[0] + *offset_x, c[1] + *offset_y);
      EXPECT_TRUE(wait_until(
          [&] {
            // Both arms of the cross through the point; the curve drawn
            // after a click crosses elsewhere.
            const Screenshot around = x.screenshot(c[0] - arm - 2, c[1] - arm - 2, side, side);
            return around.count(0, arm, side, 5, white) > 3 * arm / 2 &&
                   around.count(arm, 0, 5, side, white) > 3 * arm / 2;
          },
          30))
          << "the cross never came to " << c[0] << "," << c[1];
      press_button(x, *app, 1);
    }
    x.move_pointer(width / 2 + *offset_x, height / 2 + *offset_y);
    auto corners_drawn = [&](const Screenshot& s) {
      for (const auto& c : corners)
        if (s.count(c[0] - 3, c[1] - 3, 7, 7, blue) == 0) return false;
      return true;
    };
    wait_until([&] { return corners_drawn(x.screenshot(0, 0, width, height)); }, 30);
    const Screenshot s = x.screenshot(0, 0, width, height);
    for (const auto& c : corners) {
      EXPECT_GT(s.count(c[0] - 3, c[1] - 3, 7, 7, blue), 0) << "no corner under the click at " << c[0] << "," << c[1];
    }
  }
  XServer x{1800, 1400};
  std::string runtime;
  std::unique_ptr<App> compositor;
  std::unique_ptr<App> app;
  Window screen = 0;
};

TEST_F(Wayland, TheProgramRunsNativelyGalleryKeysLookModelerAndEsc) {
  start_compositor();
  start();
  EXPECT_NE(app->output().find("Would You Like To Run In Fullscreen Mode?"), std::string::npos)
      << "the start question did not fall back to standard error";
  EXPECT_EQ(app->output().find("failed"), std::string::npos) << app->output();
  press(x, *app, "a");  // a still picture

  // The gallery.
  Screenshot gallery = view_when([](const Screenshot& v) {
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (lit_pixels(v, cell(dx, dy)) <= 2000) return false;
    return true;
  });
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      EXPECT_GT(lit_pixels(gallery, cell(dx, dy)), 2000) << "no surface at grid place " << dx << "," << dy;

  // A digit shows one surface alone.
  press(x, *app, "1");
  Screenshot one =
      view_when([](const Screenshot& v) { return lit_pixels(v, cell(0, 0)) > 5000 && lit_pixels(v, cell(1, 0)) == 0; });
  EXPECT_GT(lit_pixels(one, cell(0, 0)), 5000);
  EXPECT_EQ(lit_pixels(one, cell(1, 0)), 0) << "a gallery surface is still drawn";

  // L: the light from the eye darkens the cylinder's sides.
  press(x, *app, "l");
  Screenshot lit_up = view_when([&](const Screenshot& v) { return v.differing(one, 30) > 2000; });
  EXPECT_GT(lit_up.differing(one, 30), 2000) << "L changed nothing";
  press(x, *app, "l");
  view_when([&](const Screenshot& v) { return v.differing(one, 30) <= 2000; });

  // The modeler: the clicks put the control polygon's corners where the
  // program's pointer is. The compositor moves its pointer by the X
  // pointer's motion, so the two could stand apart; where the compositor's
  // pointer is shows in the cross on the black editor, and the X pointer is
  // moved by the offset measured.
  enter_modeler(x, *app);
  int offset_x = 0, offset_y = 0;
  ASSERT_TRUE(wait_until(
      [&] {
        // Out of the compositor's window and back: entering, the pointer
        // tells the program where it is (after the look's pointer lock
        // under this compositor the program may not have heard it yet).
        x.move_pointer(900, 700);
        x.move_pointer(400, 300);
        app->wait_frames(2);
        Screenshot black = x.screenshot(0, 0, 800, 600);
        // The cross's horizontal arm: ten white pixels in a row below the text.
        for (int y = 24; y < 600; ++y)
          for (int px = 0; px + 10 <= 800; ++px)
            if (black.count(px, y, 10, 1, white) == 10) {
              offset_x = 400 - (px + 5);
              offset_y = 300 - y;
              return true;
            }
        return false;
      },
      30))
      << "no cross in the modeler";
  std::printf("[ figure ] the X pointer stands (%d, %d) from the compositor's\n", offset_x, offset_y);
  const int corners[3][2] = {{150, 450}, {400, 120}, {650, 450}};
  for (const auto& c : corners) {
    x.move_pointer(c[0] + offset_x, c[1] + offset_y);
    // The compositor passes the motion on in its own time: click once the
    // program's cross stands there.
    EXPECT_TRUE(wait_until(
        [&] {
          Screenshot around = x.screenshot(c[0] - 8, c[1] - 8, 17, 17);
          return around.count(0, 6, 17, 5, white) > 5 && around.count(6, 0, 5, 17, white) > 5;
        },
        30))
        << "the cross never came to " << c[0] << "," << c[1];
    press_button(x, *app, 1);
  }
  x.move_pointer(400 + offset_x, 300 + offset_y);
  Screenshot s = view_when([&](const Screenshot& v) {
    for (const auto& c : corners)
      if (v.count(c[0] - 2, c[1] - 2, 5, 5, blue) == 0) return false;
    return true;
  });
  for (const auto& c : corners) {
    EXPECT_GT(s.count(c[0] - 2, c[1] - 2, 5, 5, blue), 0) << "no corner under the click at " << c[0] << "," << c[1];
  }
  EXPECT_GT(s.count(0, 0, 800, 600, blue), 300) << "no control polygon";

  press_button(x, *app, 3);  // the curve becomes surface 9, back to the viewer
  ASSERT_TRUE(app->wait_frames(3));

  // Mouse look through the relative pointer: the view turns.
  const Screenshot before = view_when([](const Screenshot& v) { return lit_pixels(v, cell(0, 0)) > 2000; });
  for (int step = 0; step < 10; ++step) {
    x.move_pointer_by(15, 0);
    app->wait_frames(1);
  }
  const Screenshot turned = view_when([&](const Screenshot& v) { return v.differing(before, 30) > 2000; });
  EXPECT_GT(turned.differing(before, 30), 2000) << "moving the mouse did not turn the view";

  // Esc ends it with exit code 0.
  press(x, *app, "Escape");
  ASSERT_TRUE(app->wait_exit()) << "Esc did not end the program";
  EXPECT_EQ(app->exit_code(), 0) << app->output();
  EXPECT_EQ(app->output().find("Sanitizer"), std::string::npos) << app->output();
}

// An output of scale 2: the window is 800 x 600 in the compositor's units
// and the program draws all 1600 x 1200 pixels itself: the help text is the
// 1x text with each pixel doubled (as sharp; a compositor stretching an
// 800 x 600 buffer smooths it), and the modeler's clicks land under the
// pointer, which the compositor reports in its units.
TEST_F(Wayland, AtOutputScaleTwoTheProgramDrawsEveryPixelWithSharpTextAndPointsUnderThePointer) {
  start_compositor(800, 600, 2);
  start();
  ASSERT_EQ(x.info(screen).width, 1600);
  press(x, *app, "a");
  enter_modeler(x, *app);
  x.move_pointer(1500, 1100);
  app->wait_frames(3);
  const std::string line = "Program: Spindora - modeling control curve";
  const int line_width = 11 * static_cast<int>(line.size()) + 5;
  const Screenshot one = font_text(line, line_width);
  x.key_down("h");
  Sharpness seen;
  // Column 10 of row 3 in the editor plane: 111 pixels from the left, 48
  // from the top, at 1x.
  wait_until(
      [&] {
        app->wait_frames(1);
        seen = compare_with_magnified(x.screenshot(2 * 111, 2 * 48, 2 * line_width, 32), one, 2);
        return seen.matching >= 99.0;
      },
      30);
  x.key_up("h");
  std::printf("[ figure ] help line at output scale 2: %.2f %% of %d text pixels as the 1x text doubled, %.1f %% at "
              "full brightness\n",
              seen.matching, seen.text_pixels, seen.full);
  EXPECT_GE(seen.matching, 99.0) << "the text is not the designed text doubled";
  EXPECT_GT(seen.text_pixels, 4 * 1000);

  int offset_x = 0, offset_y = 0;
  click_corners_under_the_pointer(1600, 1200, 10, {{300, 900}, {800, 240}, {1300, 900}}, &offset_x, &offset_y);
  std::printf("[ figure ] the X pointer stands (%d, %d) from the compositor's at scale 2\n", offset_x, offset_y);
  // The cross is drawn within one unit of the modeler's plane (two pixels
  // here) of the pointer: its position is mapped from the compositor's
  // units to pixels, not read as pixels.
  EXPECT_LE(std::abs(offset_x), 2);
  EXPECT_LE(std::abs(offset_y), 2);
}

// F1 on an output of another shape than 4:3 (1024 x 600): Wayland has no
// mode to change to, so the full-screen picture is the 800 x 600 one scaled
// uniformly, bars beside it; the sphere stays round.
TEST_F(Wayland, FullScreenKeepsTheShapeWithBarsWhereNoModeCanBeChanged) {
  start_compositor(1024, 600, 1);
  start();
  press(x, *app, "a");
  press(x, *app, "3");
  press(x, *app, "F1");
  Screenshot full;
  Box b;
  wait_until(
      [&] {
        app->wait_frames(2);
        full = x.screenshot(0, 0, 1024, 600);
        // The sphere: everything lit below the top text row.
        b = bounds(x.screenshot(0, 20, 1024, 580), lit);
        // Full screen has come when the text starts where the bar ends.
        return !b.empty() && full.count(0, 0, 112, 600, lit) == 0 && full.count(112, 0, 100, 16, lit) > 0;
      },
      30);
  const int w = b.right - b.left + 1, h = b.bottom - b.top + 1;
  std::printf("[ figure ] full screen on 1024 x 600: sphere %d x %d, lit pixels in the bars %d and %d\n", w, h,
              full.count(0, 0, 112, 600, lit), full.count(912, 0, 112, 600, lit));
  ASSERT_FALSE(b.empty()) << "no sphere";
  EXPECT_NEAR(w, h, 3) << "the sphere is not round";
  EXPECT_EQ(full.count(0, 0, 112, 600, lit), 0) << "the left bar is not black";
  EXPECT_EQ(full.count(912, 0, 112, 600, lit), 0) << "the right bar is not black";
  EXPECT_GT(full.count(112, 0, 100, 16, lit), 0) << "the frame rate is not at the picture's corner";
  EXPECT_NEAR((b.left + b.right) / 2, 512, 3) << "the picture is not in the middle";

  // The modeler's points land under the pointer through the same letterbox.
  enter_modeler(x, *app);
  int offset_x = 0, offset_y = 0;
  click_corners_under_the_pointer(1024, 600, 5, {{250, 450}, {512, 120}, {780, 450}}, &offset_x, &offset_y);
  std::printf("[ figure ] letterboxed: the X pointer stands (%d, %d) from the compositor's\n", offset_x, offset_y);
  EXPECT_LE(std::abs(offset_x), 1);
  EXPECT_LE(std::abs(offset_y), 1);
}

// With a French keymap (weston's X11 backend takes the X server's), the
// number row unshifted (& é " ...) chooses surfaces, and the A printed on
// the US Q's place is A.
TEST_F(Wayland, TheNumberRowChoosesSurfacesOnAFrenchKeyboard) {
  ASSERT_TRUE(x.set_keyboard_layout("fr"));
  start_compositor();
  start();
  // Below the top row, where the frame rate changes with every frame.
  auto below_top_row = [&] {
    app->wait_frames(2);
    return x.screenshot(0, 16, 800, 584);
  };
  const Screenshot moving = below_top_row();
  ASSERT_TRUE(wait_until([&] { return below_top_row().differing(moving, 8) > 200; }, 30)) << "no animation at start";
  press_keycode(x, *app, 24);  // the US Q's place: AZERTY's A
  app->wait_frames(5);
  const Screenshot stopped = below_top_row();
  EXPECT_FALSE(wait_until([&] { return below_top_row().differing(stopped, 8) > 200; }, 3))
      << "AZERTY's A did not stop the animation";
  press_keycode(x, *app, 10);  // 1's place, "&" unshifted
  Screenshot one = view_when(
      [](const Screenshot& v) { return lit_pixels(v, cell(0, 0)) > 5000 && lit_pixels(v, cell(1, 0)) == 0; });
  EXPECT_GT(lit_pixels(one, cell(0, 0)), 5000);
  EXPECT_EQ(lit_pixels(one, cell(1, 0)), 0) << "the key at 1's place chose no surface";
  press_keycode(x, *app, 11);  // 2's place, "é"
  Screenshot two = view_when([&](const Screenshot& v) { return v.differing(one, 30) > 1000; });
  EXPECT_GT(two.differing(one, 30), 1000) << "the key at 2's place chose no other surface";
}

// The compositor paces its clients by its frame callbacks at the output's
// refresh (weston's X11 output: 60 Hz). With the swap interval left to the
// system the program presents no more often than that, and takes far less
// processor time than with SPINDORA_SWAP_INTERVAL=0, which draws unpaced.
TEST_F(Wayland, FramesArePacedByTheCompositorUnlessTheSwapIntervalIsZero) {
  start_compositor();
  struct Measure {
    double rate = 0, cpu = 0;
  };
  auto measure = [&](const std::string& interval) {
    start({{"SPINDORA_SWAP_INTERVAL", interval}});
    app->wait_frames(20);
    const uint64_t p0 = app->presents();
    const double c0 = app->cpu_seconds();
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    Measure m;
    m.rate = static_cast<double>(app->presents() - p0) / wall;
    m.cpu = (app->cpu_seconds() - c0) / wall;
    TearDown();
    return m;
  };
  const Measure paced = measure("");
  const Measure unpaced = measure("0");
  std::printf("[ figure ] under weston (60 Hz): %.1f frames a second and %.0f %% of a core with the default swap "
              "interval, %.1f and %.0f %% with SPINDORA_SWAP_INTERVAL=0\n",
              paced.rate, 100 * paced.cpu, unpaced.rate, 100 * unpaced.cpu);
  EXPECT_LE(paced.rate, 1.1 * 60);
  EXPECT_GT(paced.rate, 10) << "hardly any frames presented";
  EXPECT_GT(unpaced.rate, 2 * paced.rate) << "unpaced, the loop is no faster";
  EXPECT_LT(paced.cpu, 0.6 * unpaced.cpu) << "paced, the program takes as much processor time";
}

}  // namespace
