// The program's start, window forms, F1 switch and ends, as a person meets
// them: the real binary on a private X server.
#include <gtest/gtest.h>

#include "tests/e2e/harness.h"


// Each ASSERT guards what follows it: a window id of 0 would make the later queries and key
// presses meaningless, so the test stops there and prints the program's output. The EXPECT lines
// let the remaining checks run.
TEST(Shell, NoOpensAnEightHundredBySixHundredWindowAndEscEndsWithZero) {
  XServer x;
  ASSERT_TRUE(x.ok());
  App app(x.name(), source_dir());
  Window window = start_windowed(x, app);
  ASSERT_NE(window, 0u) << app.output();
  TopWindow info = x.info(window);
  EXPECT_EQ(info.width, 800);
  EXPECT_EQ(info.height, 600);
  // The viewer tests take screenshots from (0, 0) without naming a window, so a window placed
  // elsewhere would shift every position they judge.
  EXPECT_EQ(info.x, 0);
  EXPECT_EQ(info.y, 0);

  press(x, app, "Escape");
  ASSERT_TRUE(app.wait_exit()) << "Esc did not end the program";
  EXPECT_EQ(app.exit_code(), 0) << app.output();
  EXPECT_EQ(x.find("Spindora"), 0u);
}

TEST(Shell, ClosingTheWindowEndsWithZero) {
  XServer x;
  ASSERT_TRUE(x.ok());
  App app(x.name(), source_dir());
  Window window = start_windowed(x, app);
  ASSERT_NE(window, 0u) << app.output();
  x.close_window(window);
  ASSERT_TRUE(app.wait_exit()) << "closing the window did not end the program";
  EXPECT_EQ(app.exit_code(), 0) << app.output();
}

// Two questions are answered in turn: Yes to full screen, which this screen cannot give, then Yes
// to the fallback, which must lead to a window of the usual size.
TEST(Shell, RefusedFullScreenModeExplainsAsksAndYesGivesTheWindow) {
  XServer x(1024, 768);  // no 800 x 600 mode on this screen
  ASSERT_TRUE(x.ok());
  App app(x.name(), source_dir());
  Window question = x.wait_for_window("Start FullScreen?");
  ASSERT_NE(question, 0u) << app.output();
  x.answer_box(question, true);

  ASSERT_TRUE(answer_refused_mode(x, true)) << "no message or no question for the refused mode";

  Window window = x.wait_for_window("Spindora");
  ASSERT_NE(window, 0u) << app.output();
  TopWindow info = x.info(window);
  EXPECT_EQ(info.width, 800);
  EXPECT_EQ(info.height, 600);
  x.move_pointer(400, 300);
  press(x, app, "Escape");
  ASSERT_TRUE(app.wait_exit());
  EXPECT_EQ(app.exit_code(), 0);
}

// Takes the same path as the test above up to the second question. The No there brings one more
// box, which is answered before the wait for the exit; the exit code is still 0.
TEST(Shell, RefusedModeAnsweredNoClosesTheProgram) {
  XServer x(1024, 768);
  ASSERT_TRUE(x.ok());
  App app(x.name(), source_dir());
  Window question = x.wait_for_window("Start FullScreen?");
  ASSERT_NE(question, 0u);
  x.answer_box(question, true);
  ASSERT_TRUE(answer_refused_mode(x, false));
  Window closing = x.wait_for_window("ERROR");  // "Program se uzavrie."
  ASSERT_NE(closing, 0u);
  x.answer_box(closing, true);
  ASSERT_TRUE(app.wait_exit());
  EXPECT_EQ(app.exit_code(), 0);
  EXPECT_EQ(x.find("Spindora"), 0u);
}

TEST(Shell, F1ReplacesTheWindowWithOneOfTheOtherForm) {
  XServer x(800, 600);  // this screen takes the 800 x 600 mode
  ASSERT_TRUE(x.ok());
  App app(x.name(), source_dir());
  Window question = x.wait_for_window("Start FullScreen?");
  ASSERT_NE(question, 0u);
  x.answer_box(question, true);
  ASSERT_NE(x.wait_for_window("Spindora"), 0u) << app.output();
  // The count is of windows mapped so far, not of those open now: it is 1 here, 2 after the first
  // F1 and 3 after the second.
  ASSERT_TRUE(wait_until([&] { return x.maps_of("Spindora") == 1; }, 30));

  for (int switches = 1; switches <= 2; ++switches) {
    x.move_pointer(400, 300);
    x.key("F1");
    // Old and new windows share one title, so finding the title alone would not prove a switch;
    // the growing count does. The window is then looked up afresh, because the earlier one has
    // been replaced.
    ASSERT_TRUE(wait_until([&] { return x.maps_of("Spindora") == 1 + switches; }, 30))
        << "F1 did not make a new window";
    Window window = x.wait_for_window("Spindora");
    ASSERT_NE(window, 0u);
    EXPECT_EQ(x.info(window).width, 800);
    EXPECT_EQ(x.info(window).height, 600);
  }
  x.move_pointer(400, 300);
  press(x, app, "Escape");
  ASSERT_TRUE(app.wait_exit());
  EXPECT_EQ(app.exit_code(), 0);
}

TEST(Shell, F1FromAWindowTriesFullScreenAndAsksAgainWhenTheModeIsRefused) {
  XServer x(1024, 768);
  ASSERT_TRUE(x.ok());
  App app(x.name(), source_dir());
  ASSERT_NE(start_windowed(x, app), 0u) << app.output();
  x.key("F1");
  ASSERT_TRUE(answer_refused_mode(x, true)) << "F1 did not try the full-screen form";
  // The first window counts 1 and the one made after the refused mode 2, so even a failed switch
  // ends in a new window.
  ASSERT_TRUE(wait_until([&] { return x.maps_of("Spindora") == 2; }, 30));
  Window window = x.wait_for_window("Spindora");
  ASSERT_NE(window, 0u);
  EXPECT_EQ(x.info(window).width, 800);
  x.move_pointer(400, 300);
  press(x, app, "Escape");
  ASSERT_TRUE(app.wait_exit());
  EXPECT_EQ(app.exit_code(), 0);
}

TEST(Shell, WithoutAnyDisplayTheMessagesGoToStderrAndTheExitCodeIsZero) {
  App app("", source_dir());
  ASSERT_TRUE(app.wait_exit());
  // Checked apart from the exit code, so that death by a signal cannot pass for a normal end.
  EXPECT_EQ(app.exit_signal(), 0);
  EXPECT_EQ(app.exit_code(), 0);
  std::string out = app.output();
  EXPECT_NE(out.find("Start FullScreen?: Would You Like To Run In Fullscreen Mode?"), std::string::npos) << out;
  // This second message shows that the program went on past the question and stopped at
  // registering its window class.
  EXPECT_NE(out.find("ERROR: Chyba pri registracii triedy okna."), std::string::npos) << out;
}
