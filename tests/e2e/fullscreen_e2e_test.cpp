// Full screen on a real X server that can change its mode: Xorg with the
// dummy driver, offering 1024 x 768 (the desktop's mode) and 800 x 600, and
// openbox as window manager with a second program to switch to. Full screen
// changes the mode to 800 x 600; Alt+Tab minimizes the program and gives the
// desktop its own mode back; coming back restores 800 x 600 and the drawing.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "tests/e2e/harness.h"
#include "tests/e2e/picture.h"

namespace {

// Whether another client holds the pointer grabbed: the viewer does while
// it has the focus (its mouse look), and only then.
bool pointer_grabbed_elsewhere(XServer& x) {
  const int result = XGrabPointer(x.display(), DefaultRootWindow(x.display()), False, 0, GrabModeAsync,
                                  GrabModeAsync, None, None, CurrentTime);
  if (result == GrabSuccess) XUngrabPointer(x.display(), CurrentTime);
  x.sync();
  return result == AlreadyGrabbed;
}

class FullScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = make_temp_dir();
    x = XServer::dummy_xorg(dir);
    ASSERT_TRUE(x->ok()) << "Xorg with the dummy driver did not start (see " << dir << "/xorg.log)";
    ASSERT_EQ(current_mode(x->name()), "1024x768");
  }
  void TearDown() override {
    if (app && app->running()) {
      x->activate(window);
      x->move_pointer(400, 300);
      press(*x, *app, "Escape");
      EXPECT_TRUE(app->wait_exit()) << "Esc did not end the program";
      EXPECT_EQ(app->exit_code(), 0) << app->output();
      EXPECT_EQ(app->output().find("Sanitizer"), std::string::npos) << app->output();
    }
    if (x && x->ok()) {
      EXPECT_TRUE(wait_until([&] { return current_mode(x->name()) == "1024x768"; }, 30)) << "the mode stays changed";
    }
  }
  bool mode_is(const std::string& mode) {
    return wait_until([&] { return current_mode(x->name()) == mode; }, 30);
  }
  // Starts the program, answers Yes to full screen and waits for its window.
  void start_full_screen() {
    app.reset(new App(x->name(), source_dir()));
    const Window question = x->wait_for_window("Start FullScreen?");
    ASSERT_NE(question, 0u) << app->output();
    x->answer_box(question, true);
    window = x->wait_for_window("Spindora");
    ASSERT_NE(window, 0u) << app->output();
  }
  std::string dir;
  std::unique_ptr<XServer> x;
  std::unique_ptr<App> other;
  std::unique_ptr<App> app;
  Window window = 0;
};

TEST_F(FullScreen, AltTabMinimizesAndGivesTheDesktopItsModeBackAndReturningRestoresFullScreen) {
  ASSERT_TRUE(x->start_window_manager());
  other.reset(new App(x->name(), "/tmp", {}, "xlogo", {"-geometry", "300x300+100+100"}));
  const Window logo = x->wait_for_window("xlogo");
  ASSERT_NE(logo, 0u);

  ASSERT_NO_FATAL_FAILURE(start_full_screen());
  EXPECT_TRUE(mode_is("800x600")) << "full screen did not change the mode";
  x->activate(window);
  x->move_pointer(400, 300);
  ASSERT_TRUE(app->wait_frames(5)) << app->output();
  EXPECT_GT(lit_pixels(x->screenshot(0, 0, 800, 600), cell(0, 0)), 2000) << "no gallery in full screen";
  ASSERT_TRUE(wait_until([&] { return pointer_grabbed_elsewhere(*x); }, 30)) << "the viewer never took the focus";

  // Alt+Tab to the other program: Spindora goes away and the mode returns.
  x->key_down("Alt_L");
  x->key("Tab", 0.1);
  x->key_up("Alt_L");
  EXPECT_TRUE(mode_is("1024x768")) << "the desktop's mode did not come back";
  EXPECT_TRUE(wait_until([&] { return x->find("Spindora") == 0; }, 30)) << "the full-screen window stays shown";
  EXPECT_TRUE(wait_until([&] { Window f = x->focus(); return f == logo || f == x->frame_of(logo); }, 30))
      << "the other program did not get the focus";

  // Back to Spindora: full screen at 800 x 600 again, and frames drawn.
  x->activate(window);
  EXPECT_TRUE(mode_is("800x600")) << "coming back did not restore the mode";
  ASSERT_TRUE(wait_until([&] { return x->find("Spindora") != 0; }, 30));
  x->move_pointer(400, 300);
  ASSERT_TRUE(app->wait_frames(5)) << "no drawing after coming back";
  EXPECT_GT(lit_pixels(x->screenshot(0, 0, 800, 600), cell(0, 0)), 2000) << "no gallery after coming back";
}

// Closing the terminal that started it (SIGHUP), or SIGQUIT, in full
// screen ends the program as SIGTERM does: the desktop gets its mode back.
TEST_F(FullScreen, HangUpAndQuitSignalsGiveTheDesktopItsModeBack) {
  for (const int signal_number : {SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signal_number));
    ASSERT_NO_FATAL_FAILURE(start_full_screen());
    ASSERT_TRUE(mode_is("800x600")) << "full screen did not change the mode";
    ASSERT_TRUE(app->wait_frames(3)) << app->output();
    kill(app->pid(), signal_number);
    EXPECT_TRUE(app->wait_exit()) << "the signal did not end the program";
    EXPECT_TRUE(mode_is("1024x768")) << "the mode stays changed";
  }
}

}  // namespace
