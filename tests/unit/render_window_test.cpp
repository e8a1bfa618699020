// Opening and closing the render window on the scripted platform: the order
// of the steps, every failure's message and teardown, the display-change
// results and the question that follows them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/render_window.h"
#include <GL/gl.h>

#include "render/font.h"
#include "render/projection.h"
#include "surface/profile.h"
#include "tests/fakes/fake_gl.h"
#include "tests/fakes/fake_platform.h"
#include "tests/unit/source_tree.h"

namespace {

// Fixture that starts each test with fresh fakes and closes the window after it. The working
// directory is a member, so it is in place before SetUp runs and still there during TearDown.
class RenderWindow : public ::testing::Test {
 protected:
  // fullscreen starts as true so that a test expecting false after opening shows that
  // open_render_window wrote the flag itself.
  void SetUp() override {
    reset_fake_platform();
    reset_fake_gl();
    fullscreen = true;
  }
  // Runs after every test, also when the test has closed the window already or the open failed, so
  // close_render_window has to cope with having nothing left to release.
  void TearDown() override { close_render_window(); }
  WorkingDirectory in_source_tree;  // scene setup reads data/

  // Flattens the recorded message boxes to one string each, in the order shown, for comparison
  // with a plain list. Only the exact word "caption" picks the captions; any other argument gives
  // the texts.
  static std::vector<std::string> boxes_as(const char* what) {
    std::vector<std::string> out;
    for (const FakeBox& b : fake_platform.boxes) {
      out.push_back(std::string(what) == "caption" ? b.caption : b.text);
    }
    return out;
  }
};

const std::vector<std::string> teardown_steps = {"show_cursor:1", "release_current", "delete_context",
                                                 "release_dc", "destroy_window", "unregister_class"};

TEST_F(RenderWindow, WindowedOpenRunsItsStepsInOrderAndSetsTheClientProjection) {
  // A client area unlike the requested 800 x 600 shows which of the two sizes the viewport is
  // taken from. Both are 4:3, so the aspect ratio alone would not tell them apart.
  fake_platform.client_width = 640;
  fake_platform.client_height = 480;
  ASSERT_TRUE(open_render_window("Spindora", 800, 600, 16, false));
  const std::vector<std::string> expected = {
      "register_class", "create_window:Spindora,800x600,windowed", "get_dc", "choose_pixel_format",
      "set_pixel_format", "make_current",  // after create_context below
  };
  std::vector<std::string> got;
  // Compares only the first six calls with create_context left out. Its place is checked
  // separately below, where it has to come before make_current.
  for (const std::string& c : fake_platform.calls) {
    if (c == "create_context") continue;
    got.push_back(c);
    if (got.size() == expected.size()) break;
  }
  EXPECT_EQ(got, expected);
  EXPECT_LT(fake_call_index("create_context"), fake_call_index("make_current"));
  EXPECT_LT(fake_call_index("make_current"), fake_call_index("show_window"));
  // The client area is measured only once the window is shown.
  EXPECT_LT(fake_call_index("show_window"), fake_call_index("client_size"));
  EXPECT_EQ(fake_call_count("change_display"), 0);
  EXPECT_FALSE(fullscreen);
  EXPECT_TRUE(fake_platform.boxes.empty());

  // The first projection comes from the client rectangle, before the scene.
  std::vector<GlCall> viewports = gl_calls_named("glViewport");
  // The assertion stops the test here if no viewport was recorded, since the next line reads the
  // first element.
  ASSERT_FALSE(viewports.empty());
  EXPECT_EQ(viewports[0].args, (std::vector<double>{0, 0, 640, 480}));
  std::vector<GlCall> perspective = gl_calls_named("gluPerspective");
  ASSERT_FALSE(perspective.empty());
  EXPECT_DOUBLE_EQ(perspective[0].args[1], 640.0 / 480.0);
  // Scene setup ran: the default profile is installed.
  EXPECT_EQ(profile_point_count, 3);
  ASSERT_NE(profile_points, nullptr);
}

// On a display with a scale the window is that many times 800 x 600, and
// the text takes the whole factor that keeps the designed text inside the
// client area: 2 at 1600 x 1200, 1 at 1200 x 900. Full screen is the
// 800 x 600 mode itself, factor 1; where full screen keeps the desktop's
// mode the picture is letterboxed into the output's pixels and the text
// follows the letterbox. The font texture is magnified nearest above 1.
TEST_F(RenderWindow, TheDisplaysScaleSizesTheWindowAndTheTextFollowsTheClientArea) {
  // One display set-up and what opening on it must give. In the windowed rows the window size is
  // 800 x 600 times scale; at 1.25 that is 1000 x 750.
  struct Case {
    bool full;
    bool letterboxed;
    double scale;
    int client_width, client_height;  // what the platform reports (not read in the changed mode)
    const char* window;
    // x, y, width and height in output pixels. On a 1280 x 1024 output the picture grows by the
    // smaller of 1280 / 800 = 1.6 and 1024 / 600 = 1.71, giving 1280 x 960 with (1024 - 960) / 2 =
    // 32 rows left free below it.
    std::vector<double> viewport;
    // The whole part of the picture's growth over 800 x 600, taken from the viewport and not from
    // the display's scale: 1400 x 1050 is 1.75 times and gives 1, 1600 x 1200 gives 2 even where
    // scale is 1.
    int text;
  };
  const Case cases[] = {
      {false, false, 1, 800, 600, "create_window:Spindora,800x600,windowed", {0, 0, 800, 600}, 1},
      {false, false, 2, 1600, 1200, "create_window:Spindora,1600x1200,windowed", {0, 0, 1600, 1200}, 2},
      {false, false, 1.25, 1000, 750, "create_window:Spindora,1000x750,windowed", {0, 0, 1000, 750}, 1},
      {false, false, 1.5, 1200, 900, "create_window:Spindora,1200x900,windowed", {0, 0, 1200, 900}, 1},
      {false, false, 1.75, 1400, 1050, "create_window:Spindora,1400x1050,windowed", {0, 0, 1400, 1050}, 1},
      // A Wayland output of scale 2: 800 x 600 units, 1600 x 1200 pixels.
      {false, false, 1, 1600, 1200, "create_window:Spindora,800x600,windowed", {0, 0, 1600, 1200}, 2},
      {true, false, 2, 0, 0, "create_window:Spindora,800x600,fullscreen", {0, 0, 800, 600}, 1},
      {true, true, 1, 1024, 600, "create_window:Spindora,800x600,fullscreen", {112, 0, 800, 600}, 1},
      {true, true, 1, 2048, 1200, "create_window:Spindora,800x600,fullscreen", {224, 0, 1600, 1200}, 2},
      {true, true, 1, 1280, 1024, "create_window:Spindora,800x600,fullscreen", {0, 32, 1280, 960}, 1},
  };
  for (const Case& c : cases) {
    // Names the row in every failure message of this pass, as the expectations below carry no text
    // of their own.
    SCOPED_TRACE(std::string(c.window) + " at " + std::to_string(c.client_width) + " x " +
                 std::to_string(c.client_height));
    // All rows run inside one test, so SetUp does not come between them. The fakes are reset here,
    // or the index 0 lookups below would find the first row's calls.
    reset_fake_platform();
    reset_fake_gl();
    fake_platform.display_scale = c.scale;
    fake_platform.fullscreen_letterboxed = c.letterboxed;
    fake_platform.client_width = c.client_width;
    fake_platform.client_height = c.client_height;
    // No row expects 0, so a factor left over from the row before cannot pass for a freshly
    // computed one.
    text_scale = 0;
    ASSERT_TRUE(open_render_window("Spindora", 800, 600, 16, c.full));
    EXPECT_GE(fake_call_index(c.window), 0);
    EXPECT_EQ(gl_calls_named("glViewport")[0].args, c.viewport);
    // The aspect ratio has to follow the letterbox, not the whole output: for 1024 x 600 it is 800
    // / 600 = 1.33 and not 1024 / 600 = 1.71.
    EXPECT_DOUBLE_EQ(gl_calls_named("gluPerspective")[0].args[1], c.viewport[2] / c.viewport[3]);
    EXPECT_EQ(text_scale, c.text);
    // The font texture (the first bound) is magnified nearest above factor 1.
    int font_filter = 0;
    // Later textures set their own filters, so the search stops at the first magnification filter
    // recorded.
    for (const GlCall& call : gl_calls_named("glTexParameteri")) {
      if (call.args[1] == GL_TEXTURE_MAG_FILTER) {
        font_filter = static_cast<int>(call.args[2]);
        break;
      }
    }
    EXPECT_EQ(font_filter, c.text > 1 ? GL_NEAREST : GL_LINEAR);
    // Closed inside the loop so that the next row opens from nothing. The letterbox flag must be
    // cleared with the window, or it would carry over into a following windowed open.
    close_render_window();
    EXPECT_FALSE(letterboxed_view);
  }
}

// The mode change has to come right after the class registration, which is call 0, and before the
// window is created.
TEST_F(RenderWindow, FullScreenOpenChangesTheModeAndUsesTheRequestedSize) {
  fake_platform.client_width = 123;  // not read in full-screen mode
  ASSERT_TRUE(open_render_window("Spindora", 800, 600, 16, true));
  EXPECT_TRUE(fullscreen);
  EXPECT_EQ(fake_platform.calls[1], "change_display:800x600x16");
  EXPECT_EQ(fake_platform.calls[2], "create_window:Spindora,800x600,fullscreen");
  EXPECT_EQ(fake_call_count("client_size"), 0);
  EXPECT_EQ(gl_calls_named("glViewport")[0].args, (std::vector<double>{0, 0, 800, 600}));

  // Drops the calls made while opening, so the exact list below holds the teardown alone. Compared
  // with a windowed close it has one more step, restore_display, placed before the contexts and
  // the window are released.
  fake_platform.calls.clear();
  close_render_window();
  EXPECT_EQ(fake_platform.calls, (std::vector<std::string>{"show_cursor:1", "restore_display", "release_current",
                                                          "delete_context", "release_dc", "destroy_window",
                                                          "unregister_class"}));
}

// A result the platform gives for the mode change, and the message box that must explain it.
struct DisplayCase {
  int result;
  const char* message;  // nullptr: none before the question
};

// Takes the set-up from RenderWindow and adds the parameter, so that each result runs as a test of
// its own.
class DisplayChange : public RenderWindow, public ::testing::WithParamInterface<DisplayCase> {};

// Yes to the question must carry on with the same open call: it returns true with a window of the
// requested size and fullscreen turned off.
TEST_P(DisplayChange, RefusedModeShowsItsMessageThenAsksAndYesGivesAWindow) {
  fake_platform.display_result = GetParam().result;
  fake_platform.answers = {ANSWER_YES};
  ASSERT_TRUE(open_render_window("Spindora", 800, 600, 16, true));
  EXPECT_FALSE(fullscreen);
  // Index 0 belongs to the class registration, so a recorded window creation is always above 0.
  EXPECT_EQ(fake_call_index("create_window:Spindora,800x600,windowed") > 0, true);

  std::vector<FakeBox> expected;
  // A result with a message gives two boxes, the message and then the question; a result without
  // one gives the question alone.
  if (GetParam().message) {
    expected.push_back({GetParam().message, "Chyba pri inicializacii grafickeho rezimu", BOX_OK | BOX_ICON_ERROR});
  }
  expected.push_back({"Chyba pri inicializacii grafickeho rezimu. Chcete pokracovat v okne?", "Chyba",
                      BOX_YESNO | BOX_ICON_WARNING});
  ASSERT_EQ(fake_platform.boxes.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(fake_platform.boxes[i].text, expected[i].text);
    EXPECT_EQ(fake_platform.boxes[i].caption, expected[i].caption);
    EXPECT_EQ(fake_platform.boxes[i].style, expected[i].style);
  }
}

// After No, open_render_window returns false before any window is created. The closing message is
// the last platform call, so the registered class stays until the fixture's TearDown.
TEST_P(DisplayChange, RefusedModeAnsweredNoClosesTheProgramAndLeavesOnlyTheClass) {
  fake_platform.display_result = GetParam().result;
  fake_platform.answers = {ANSWER_NO};
  EXPECT_FALSE(open_render_window("Spindora", 800, 600, 16, true));
  // Guards the call to back() below, which is undefined on an empty list.
  ASSERT_FALSE(fake_platform.boxes.empty());
  const FakeBox& last = fake_platform.boxes.back();
  EXPECT_EQ(last.text, "Program se uzavrie.");
  EXPECT_EQ(last.caption, "ERROR");
  EXPECT_EQ(last.style, BOX_OK | BOX_ICON_ERROR);
  EXPECT_EQ(fake_platform.calls.back(), "box:Program se uzavrie.");  // no teardown
  EXPECT_EQ(fake_call_count("create_window"), 0);
}

// Six results for two test bodies make twelve tests.
INSTANTIATE_TEST_SUITE_P(
    Results, DisplayChange,
    ::testing::Values(DisplayCase{DISPLAY_RESTART, "The computer must be restarted in order for the graphics mode to work."},
                      DisplayCase{DISPLAY_BAD_FLAGS, "An invalid set of flags was passed in."},
                      DisplayCase{DISPLAY_BAD_MODE, "The graphics mode is not supported."},
                      DisplayCase{DISPLAY_FAILED, "The display driver failed the specified graphics mode."},
                      DisplayCase{DISPLAY_NOT_UPDATED, nullptr}, DisplayCase{DISPLAY_BAD_PARAM, nullptr}));

// One creation step made to fail. The failure is a pointer to a bool member of FakePlatform, which
// lets a single test body switch on a different flag for each row.
struct CreationCase {
  bool FakePlatform::*failure;
  const char* message;
  std::vector<std::string> teardown;  // what the teardown before the message releases
};

class CreationFailure : public RenderWindow, public ::testing::WithParamInterface<CreationCase> {};

// Opens windowed, so no display mode has to be restored and the teardown lists hold only the
// cursor, the handles and the class.
TEST_P(CreationFailure, TearsDownWhatExistsThenShowsTheStepsMessage) {
  fake_platform.*(GetParam().failure) = true;
  EXPECT_FALSE(open_render_window("Spindora", 800, 600, 16, false));

  // Exactly one box: the teardown on this path must not report failures of its own for handles
  // that were never made.
  ASSERT_EQ(fake_platform.boxes.size(), 1u);
  EXPECT_EQ(fake_platform.boxes[0].text, GetParam().message);
  EXPECT_EQ(fake_platform.boxes[0].caption, "ERROR");
  EXPECT_EQ(fake_platform.boxes[0].style, BOX_OK | BOX_ICON_WARNING);

  // The teardown's releases come before the message, in order.
  int box = fake_call_index(std::string("box:") + GetParam().message);
  // Showing the cursor is the teardown's first step, so its index marks where the releases begin.
  int shown = fake_call_index("show_cursor:1");
  // Stops the test before a negative index is used as an iterator offset.
  ASSERT_GE(shown, 0);
  // Takes every call from the start of the teardown up to the message, so an extra release fails
  // the comparison just as a missing one does.
  std::vector<std::string> released(fake_platform.calls.begin() + shown, fake_platform.calls.begin() + box);
  EXPECT_EQ(released, GetParam().teardown);
  // The message is the last call; nothing is released after it.
  EXPECT_EQ(box + 1, static_cast<int>(fake_platform.calls.size()));
  // All three handles must be null whichever step failed, so that a later close or open does not
  // meet a stale one.
  EXPECT_EQ(window_handle, nullptr);
  EXPECT_EQ(device_context, nullptr);
  EXPECT_EQ(render_context, nullptr);
}

// Each list releases what the earlier steps had made. Choosing or setting the pixel format adds no
// handle, so those two rows and the failed context creation share one list. Only a failed
// make_current finds a context to delete.
INSTANTIATE_TEST_SUITE_P(
    Steps, CreationFailure,
    ::testing::Values(
        CreationCase{&FakePlatform::fail_create_window, "Chyba pri tvorbe okna.", {"show_cursor:1", "unregister_class"}},
        CreationCase{&FakePlatform::fail_get_dc, "Nejde vytvorit GL Device Context.",
                     {"show_cursor:1", "destroy_window", "unregister_class"}},
        CreationCase{&FakePlatform::fail_choose_format, "Nejde nájst PixelFormat.",
                     {"show_cursor:1", "release_dc", "destroy_window", "unregister_class"}},
        CreationCase{&FakePlatform::fail_set_format, "Nejde nastavit PixelFormat.",
                     {"show_cursor:1", "release_dc", "destroy_window", "unregister_class"}},
        CreationCase{&FakePlatform::fail_create_context, "Nejde vytvorit GL Rendering Context.",
                     {"show_cursor:1", "release_dc", "destroy_window", "unregister_class"}},
        CreationCase{&FakePlatform::fail_make_current, "Nejde aktivovat GL Rendering Context.",
                     {"show_cursor:1", "release_current", "delete_context", "release_dc", "destroy_window",
                      "unregister_class"}}));

// With no class registered there is nothing to undo, so unlike the later failures this one does
// not even show the cursor or unregister the class. The full call list proves both.
TEST_F(RenderWindow, FailedClassRegistrationReportsAndTearsNothingDown) {
  fake_platform.fail_register = true;
  EXPECT_FALSE(open_render_window("Spindora", 800, 600, 16, false));
  EXPECT_EQ(fake_platform.calls,
            (std::vector<std::string>{"register_class", "box:Chyba pri registracii triedy okna."}));
  EXPECT_EQ(fake_platform.boxes[0].caption, "ERROR");
  EXPECT_EQ(fake_platform.boxes[0].style, BOX_OK | BOX_ICON_WARNING);
}

// The mode is changed before the window is created, so a failure in between would leave the
// desktop in 800 x 600. It must be restored first, so that the user reads the message in the
// normal mode.
TEST_F(RenderWindow, WindowFailureAfterAGrantedModeRestoresTheModeBeforeTheMessage) {
  fake_platform.fail_create_window = true;
  EXPECT_FALSE(open_render_window("Spindora", 800, 600, 16, true));
  int restore = fake_call_index("restore_display");
  int box = fake_call_index("box:Chyba pri tvorbe okna.");
  ASSERT_GE(restore, 0);
  // Together with the check above this also proves that the message was shown, since its index
  // must be above one that is at least 0.
  EXPECT_LT(restore, box);
}

// One failed release must not stop the ones after it: five failures give five messages, in the
// order of the steps.
TEST_F(RenderWindow, TeardownReportsEveryFailureAndRunsToTheEnd) {
  ASSERT_TRUE(open_render_window("Spindora", 800, 600, 16, false));
  // The flags are set only after a successful open, so they affect nothing but the teardown.
  fake_platform.fail_release_current = true;
  fake_platform.fail_delete_context = true;
  fake_platform.fail_release_dc = true;
  fake_platform.fail_destroy_window = true;
  fake_platform.fail_unregister = true;
  // Leaves only the teardown's boxes for the comparison.
  fake_platform.boxes.clear();
  close_render_window();
  EXPECT_EQ(boxes_as("text"), (std::vector<std::string>{"DC a RC chyba.", "Chyba: Delete Rendering Context.",
                                                         "Chyba: Uvolnenia Device Context.", "Chyba: hWnd.",
                                                         "Nejde odregistrovat okno."}));
  // Teardown messages carry the information icon, whereas a failed creation step shows the warning
  // icon.
  for (const FakeBox& b : fake_platform.boxes) {
    EXPECT_EQ(b.caption, "ERROR");
    EXPECT_EQ(b.style, BOX_OK | BOX_ICON_INFORMATION);
  }
  // The handles are cleared even though their release failed, so a second close does not try them
  // again.
  EXPECT_EQ(render_context, nullptr);
  EXPECT_EQ(device_context, nullptr);
  EXPECT_EQ(window_handle, nullptr);
}

// Closing, reopening and failing in one test shows that no handle of the first window survives
// into the second open.
TEST_F(RenderWindow, TeardownFreesTheProfileAndNeverReleasesAHandleTwice) {
  ASSERT_TRUE(open_render_window("Spindora", 800, 600, 16, false));
  close_render_window();
  EXPECT_EQ(profile_points, nullptr);
  EXPECT_EQ(profile_point_count, 0);
  // A reopen whose window cannot be made: its teardown must not offer the
  // released device context or window again.
  fake_platform.calls.clear();
  // Failing at window creation means the second open gets neither a window nor a device context,
  // so any release recorded from here on could only concern the first window's handles.
  fake_platform.fail_create_window = true;
  EXPECT_FALSE(open_render_window("Spindora", 800, 600, 16, false));
  EXPECT_EQ(fake_call_count("release_dc"), 0);
  EXPECT_EQ(fake_call_count("destroy_window"), 0);
}

TEST_F(RenderWindow, FailedSceneSetupTearsDownThenReportsInitialization) {
  // The only way scene setup fails is a texture that does not load; run
  // from a directory without the data files.
  bool opened;
  {
    // Hides the fixture's directory only for the open call. The inner scope ends before the
    // checks, which is why the result is declared outside it.
    WorkingDirectory in_root("/");
    opened = open_render_window("Spindora", 800, 600, 16, false);
  }
  EXPECT_FALSE(opened);
  ASSERT_FALSE(fake_platform.boxes.empty());
  // The box looked at is the last one, so boxes shown earlier while setting up the scene do not
  // matter here.
  EXPECT_EQ(fake_platform.boxes.back().text, "Chyba pri inicializácii.");
  EXPECT_EQ(fake_platform.boxes.back().caption, "ERROR");
  // Unregistering the class is the teardown's last step, so a message after it comes after the
  // whole teardown.
  EXPECT_LT(fake_call_index("unregister_class"), fake_call_index("box:Chyba pri inicializácii."));
}

}  // namespace
