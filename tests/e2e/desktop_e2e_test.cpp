// The program on a desktop as a user has it: a window manager (openbox) that
// frames and places the window, a second program that takes the focus, a
// minimized window, taps shorter than a frame, the title bar's close button,
// and start-ups that cannot work (no display, no GL, an 8-bit screen).
// The tests print what they measure (the offset of the modeler's points from
// the pointer, the clicks kept, the CPU share while minimized), so that a run
// against another build (SPINDORA_E2E_BINARY) gives its figures too.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/picture.h"

namespace {

bool text(Rgb c) { return c.r > 100 || c.g > 100 || c.b > 100; }

// A screen big enough for an 800 x 600 window at (500, 400) with its frame.
const int screen_w = 1400;
const int screen_h = 1100;

class Desktop : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(x.ok()); }
  void TearDown() override {
    if (!app || !app->running()) return;
    x.activate(window);
    TopWindow w = x.info(window);
    x.move_pointer(w.x + 400, w.y + 300);
    press(x, *app, "Escape");
    EXPECT_TRUE(app->wait_exit()) << "Esc did not end the program";
    EXPECT_EQ(app->exit_code(), 0) << app->output();
    EXPECT_EQ(app->output().find("Sanitizer"), std::string::npos) << app->output();
  }
  // Starts the program windowed, with openbox managing the screen unless the
  // window manager is to come later.
  void start(bool manager_first = true) {
    if (manager_first) {
      ASSERT_TRUE(x.start_window_manager());
    }
    app.reset(new App(x.name(), source_dir()));
    window = start_windowed(x, *app);
    ASSERT_NE(window, 0u) << app->output();
  }
  bool has_focus() {
    Window f = x.focus();
    return f == window || f == x.frame_of(window);
  }
  // Moves the window (its frame) to (left, top), gives it the focus, and
  // waits until the client area has moved and frames are drawn.
  void place(int left, int top) {
    ASSERT_TRUE(app && window) << "the program did not start";
    x.move_window(window, left, top);
    ASSERT_TRUE(wait_until([&] { return x.info(window).x >= left && x.info(window).y >= top; }, 30));
    x.activate(window);
    ASSERT_TRUE(wait_until([&] { return has_focus(); }, 30));
    origin = x.info(window);
    ASSERT_TRUE(app->wait_frames(3));
  }
  // The window's client area as it is now.
  Screenshot client_view(int frames = 3) {
    app->wait_frames(frames);
    return x.screenshot(origin.x, origin.y + 16, 800, 584);  // below the text row
  }
  void move_to_client(int cx, int cy) {
    x.move_pointer(origin.x + cx, origin.y + cy);
    app->wait_frames(2);
  }
  bool pointer_inside_client() {
    int px = 0, py = 0;
    x.pointer(&px, &py);
    return px >= origin.x && px < origin.x + 800 && py >= origin.y && py < origin.y + 600;
  }

  XServer x{screen_w, screen_h};
  std::unique_ptr<App> app;
  Window window = 0;
  TopWindow origin{};
};

// The modeler's three points, in client pixels, and their bounding box.
const int corners[3][2] = {{150, 450}, {400, 120}, {650, 450}};

TEST_F(Desktop, ModelerPointsLandUnderThePointerAndTheOverlayReadsClientPixelsWhereverTheWindowIs) {
  // The overlay as the program prints it for client point (100, 100) on a
  // bare server, where the window's client area is at the screen origin.
  start(false);
  press(x, *app, "m");
  ASSERT_TRUE(app->wait_frames(3));
  origin = x.info(window);
  move_to_client(110, 110);  // the modeler follows the pointer from its first move on
  move_to_client(100, 100);
  app->wait_frames(3);
  Screenshot reference = x.screenshot(385, 0, 300, 16);
  ASSERT_GT(reference.count(0, 0, 300, 16, text), 50) << "no cursor position printed";

  ASSERT_TRUE(x.start_window_manager());
  ASSERT_TRUE(wait_until([&] { return x.frame_of(window) != DefaultRootWindow(x.display()); }, 30));
  for (const auto& where : {std::make_pair(200, 150), std::make_pair(500, 400)}) {
    SCOPED_TRACE("window at " + std::to_string(where.first) + "," + std::to_string(where.second));
    place(where.first, where.second);
    press(x, *app, "m");  // a fresh curve
    move_to_client(100, 100);
    app->wait_frames(3);
    Screenshot overlay = x.screenshot(origin.x + 385, origin.y, 300, 16);
    EXPECT_LT(overlay.differing(reference, 60), 10) << "the overlay does not read client (100, 100)";

    for (const auto& c : corners) {
      move_to_client(c[0], c[1]);
      press_button(x, *app, 1);
    }
    move_to_client(400, 300);  // inside the polygon: the line to the cursor adds nothing to its box
    Screenshot s = x.screenshot(origin.x, origin.y, 800, 600);
    Box b = bounds(s, blue);
    std::printf("[ figure ] window at %d,%d: control polygon from (%d, %d) to (%d, %d), expected (150, 120) to "
                "(650, 450): offset %d, %d px\n",
                where.first, where.second, b.left, b.top, b.right, b.bottom, b.left - 150, b.top - 120);
    ASSERT_FALSE(b.empty()) << "no control polygon in the window";
    EXPECT_NEAR(b.left, 150, 2);
    EXPECT_NEAR(b.top, 120, 2);
    EXPECT_NEAR(b.right, 650, 2);
    EXPECT_NEAR(b.bottom, 450, 2);
    for (const auto& c : corners) {
      EXPECT_GT(s.count(c[0] - 2, c[1] - 2, 5, 5, blue), 0) << "no corner at " << c[0] << "," << c[1];
    }
  }
}

TEST_F(Desktop, TapsShorterThanAFrameCountOnce) {
  start();
  place(200, 150);
  press(x, *app, "a");  // a still picture
  press(x, *app, "1");
  Screenshot base = client_view();
  x.quick_key("l");  // lighting on
  Screenshot lit_once = client_view(5);
  x.quick_key("l");  // and off again
  Screenshot back = client_view(5);
  EXPECT_GT(lit_once.differing(base, 8), 5000) << "a quick tap of L did not toggle the lighting";
  EXPECT_LT(back.differing(base, 8), 300) << "the second tap did not toggle it back";

  press(x, *app, "m");
  ASSERT_TRUE(app->wait_frames(3));
  move_to_client(420, 320);  // the modeler follows the pointer from its first move on
  int kept = 0;
  for (const auto& c : corners) {
    move_to_client(c[0], c[1]);
    x.quick_click(1);  // press and release 0 us apart, as xdotool click or a touchpad tap
    app->wait_frames(2);
  }
  move_to_client(400, 300);
  Screenshot s = x.screenshot(origin.x, origin.y, 800, 600);
  for (const auto& c : corners) kept += s.count(c[0] - 2, c[1] - 2, 5, 5, blue) > 0 ? 1 : 0;
  std::printf("[ figure ] quick clicks kept: %d of 3\n", kept);
  EXPECT_EQ(kept, 3);
}

TEST_F(Desktop, TheViewerKeepsThePointerInsideItsWindowAndTheFocusWhenClicked) {
  start();
  place(500, 400);
  press(x, *app, "a");
  move_to_client(400, 300);
  Screenshot before = client_view();

  // Fly forward with the left button: the click reaches the window.
  press_button(x, *app, 1);
  Screenshot flown = client_view();
  EXPECT_TRUE(has_focus()) << "the click went past the window";
  EXPECT_GT(flown.differing(before, 30), 1000) << "the left button did not fly forward";

  // Look around with fast, wide movements: the view turns and the pointer
  // never leaves the window.
  int outside = 0;
  for (int step = 0; step < 12; ++step) {
    x.move_pointer_by(step % 2 ? -700 : 600, step % 3 ? 350 : -300);
    app->wait_frames(1);
    outside += pointer_inside_client() ? 0 : 1;
  }
  Screenshot looked = client_view();
  std::printf("[ figure ] viewer look: pointer outside the window after %d of 12 moves\n", outside);
  EXPECT_EQ(outside, 0);
  EXPECT_GT(looked.differing(flown, 30), 1000) << "the mouse did not turn the view";
  EXPECT_TRUE(has_focus());
}

TEST_F(Desktop, AnotherProgramWithTheFocusHasTheMouseAndTheKeysAreReleased) {
  start();
  place(100, 100);
  App other(x.name(), "/tmp", {}, "/usr/bin/xlogo");
  Window logo = x.wait_for_window("xlogo");
  ASSERT_NE(logo, 0u);
  x.move_window(logo, 1000, 150);
  x.activate(window);  // the new window took the focus
  ASSERT_TRUE(wait_until([&] { return has_focus(); }, 30));
  press(x, *app, "a");
  move_to_client(400, 300);
  app->wait_frames(3);

  // Up held (flying forward) when the other program takes the focus; its
  // release goes to that program.
  x.key_down("Up");
  app->wait_frames(2);
  x.activate(logo);
  ASSERT_TRUE(wait_until([&] { return x.focus() == logo || x.focus() == x.frame_of(logo); }, 30));
  x.key_up("Up");
  Screenshot left_at = client_view(5);

  // The pointer goes where it is moved, over the other window and back over
  // this one, and the view neither flies on nor turns.
  x.move_pointer(1100, 250);
  int free_moves = 0;
  for (int step = 0; step < 5; ++step) {
    x.move_pointer_by(20, 15);
    int px = 0, py = 0;
    x.pointer(&px, &py);
    free_moves += (px == 1100 + 20 * (step + 1) && py == 250 + 15 * (step + 1)) ? 1 : 0;
  }
  x.move_pointer(origin.x + 200, origin.y + 200);
  x.move_pointer_by(150, 100);
  int px = 0, py = 0;
  x.pointer(&px, &py);
  Screenshot while_other = client_view(10);
  std::printf("[ figure ] other program focused: %d of 5 pointer moves free, %d pixels of the view changed\n",
              free_moves, while_other.differing(left_at, 30));
  EXPECT_EQ(free_moves, 5) << "the pointer is held";
  EXPECT_EQ(px, origin.x + 350);
  EXPECT_EQ(py, origin.y + 300);
  EXPECT_LT(while_other.differing(left_at, 30), 300) << "the camera moved while another program had the focus";

  // The focus back, as a task bar gives it: no jump, and the mouse looks
  // again once it moves.
  x.activate(window);
  ASSERT_TRUE(wait_until([&] { return has_focus(); }, 30));
  Screenshot back = client_view(5);
  EXPECT_LT(back.differing(left_at, 30), 300) << "the view jumped when the focus came back";
  for (int step = 0; step < 6; ++step) {
    x.move_pointer_by(60, 0);
    app->wait_frames(1);
  }
  EXPECT_GT(client_view().differing(back, 30), 1000) << "the mouse does not look after the focus came back";
}

// The process's CPU share over two seconds, from /proc (not wall-clock speed).
double cpu_share_over_two_seconds(App& app) {
  const double cpu = app.cpu_seconds();
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return 100.0 * (app.cpu_seconds() - cpu) / wall;
}

TEST_F(Desktop, MinimizedNothingIsDrawnOrPresentedAndRestoringResumes) {
  start();
  place(200, 150);
  ASSERT_TRUE(app->wait_frames(3));
  const double windowed = cpu_share_over_two_seconds(*app);
  x.minimize(window);
  ASSERT_TRUE(wait_until([&] { return !x.info(window).mapped; }, 30));
  // Let the messages of minimizing pass, then watch for two seconds.
  app->wait_frames(2, 1);
  const uint64_t frames = app->frames();
  const uint64_t presents = app->presents();
  const double minimized = cpu_share_over_two_seconds(*app);
  std::printf("[ figure ] CPU share: %.1f %% of one core windowed (all threads, drawing as fast as it can), %.1f %% minimized; "
              "minimized for 2 s: %llu frames drawn, %llu presented\n",
              windowed, minimized, static_cast<unsigned long long>(app->frames() - frames),
              static_cast<unsigned long long>(app->presents() - presents));
  EXPECT_EQ(app->frames(), frames) << "frames drawn while minimized";
  EXPECT_EQ(app->presents(), presents) << "frames presented while minimized";

  x.activate(window);  // restore
  ASSERT_TRUE(wait_until([&] { return x.info(window).mapped; }, 30));
  EXPECT_TRUE(app->wait_frames(5, 30)) << "drawing did not resume";
}

TEST_F(Desktop, WithAnotherProgramFocusedTheTitleBarsCloseButtonIsReachableAndEndsWithZero) {
  // While the viewer has the focus the pointer stays in its client area; with
  // another program focused it is free to reach the title bar.
  start();
  place(200, 150);
  App other(x.name(), "/tmp", {}, "/usr/bin/xlogo");
  Window logo = x.wait_for_window("xlogo");
  ASSERT_NE(logo, 0u);
  x.activate(logo);
  ASSERT_TRUE(wait_until([&] { return !has_focus(); }, 30));
  x.click_close_button(window);
  ASSERT_TRUE(app->wait_exit(30)) << "the close button did not end the program";
  EXPECT_EQ(app->exit_code(), 0) << app->output();
  EXPECT_EQ(app->exit_signal(), 0);
}

// A start that cannot work: the line on stderr names the step and the
// reason; the design's messages are shown as ever and the exit code stays 0.
struct FailedStart {
  const char* what;
  int depth;
  std::vector<std::string> options;
  const char* line;  // what the stderr line holds
};

TEST(StartFailure, StderrNamesTheStepAndTheReason) {
  const FailedStart cases[] = {
      {"no GLX", 24, {"-extension", "GLX"}, "spindora: choosing a pixel format failed: "},
      {"8-bit screen", 8, {}, "spindora: choosing a pixel format failed: "},
  };
  for (const FailedStart& c : cases) {
    SCOPED_TRACE(c.what);
    XServer x(800, 600, c.depth, c.options);
    ASSERT_TRUE(x.ok());
    App app(x.name(), source_dir());
    Window question = x.wait_for_window("Start FullScreen?");
    ASSERT_NE(question, 0u) << app.output();
    x.answer_box(question, false);
    Window box = x.wait_for_window("ERROR");  // the pixel format's message
    ASSERT_NE(box, 0u) << app.output();
    x.answer_box(box, true);
    ASSERT_TRUE(app.wait_exit());
    EXPECT_EQ(app.exit_signal(), 0);
    EXPECT_EQ(app.exit_code(), 0);
    const std::string out = app.output();
    const size_t at = out.find(c.line);
    ASSERT_NE(at, std::string::npos) << out;
    const std::string reason = out.substr(at + std::string(c.line).size(), out.find('\n', at) - at);
    EXPECT_GT(reason.size(), 3u) << "no reason given: " << out;
    EXPECT_EQ(x.find("Spindora"), 0u);
  }

  // No display at all: the messages go to stderr, and the line says so.
  App app("", source_dir());
  ASSERT_TRUE(app.wait_exit());
  EXPECT_EQ(app.exit_signal(), 0);
  EXPECT_EQ(app.exit_code(), 0);
  const std::string out = app.output();
  EXPECT_NE(out.find("spindora: starting the video system failed: no display could be opened (DISPLAY is not set, "
                     "WAYLAND_DISPLAY is not set)"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("ERROR: Chyba pri registracii triedy okna."), std::string::npos) << out;
}

}  // namespace
