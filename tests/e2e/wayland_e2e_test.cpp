// The program as a native Wayland client (SDL's Wayland backend, no X11):
// weston runs on the test's Xvfb with its X11 backend and kiosk shell, which
// shows the client in an X window of 800 x 600; keys and pointer go in
// through XTest to that window and the pictures come out of it. Without an
// X display the start question falls back to standard error (No: windowed).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "tests/e2e/harness.h"
#include "tests/e2e/picture.h"

namespace {

const char* const socket_name = "spindora-wayland";
const char* const compositor_name = "Weston Compositor - screen0";

class Wayland : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.ok());
    runtime = make_temp_dir();
    chmod(runtime.c_str(), 0700);
    compositor.reset(new App(x.name(), runtime, {{"XDG_RUNTIME_DIR", runtime}}, "weston",
                             {"--backend=x11-backend.so", "--shell=kiosk-shell.so", std::string("--socket=") + socket_name,
                              "--width=800", "--height=600", "--use-pixman", "--idle-time=0"}));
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
  void start() {
    // In a sanitizer build, no leak check for this run: SDL's Wayland
    // backend, libdecor and Mesa's EGL keep memory at exit (some of it in
    // plugins unloaded before the check, so no suppression can name them).
    // Address and undefined-behaviour checks stay on.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::string asan_options = std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0";
    app.reset(new App("", source_dir(),
                      {{"XDG_RUNTIME_DIR", runtime},
                       {"WAYLAND_DISPLAY", socket_name},
                       {"SDL_VIDEODRIVER", "wayland"},
                       {"ASAN_OPTIONS", asan_options}}));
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
  XServer x{1024, 768};
  std::string runtime;
  std::unique_ptr<App> compositor;
  std::unique_ptr<App> app;
  Window screen = 0;
};

TEST_F(Wayland, TheProgramRunsNativelyGalleryKeysLookModelerAndEsc) {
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

}  // namespace
