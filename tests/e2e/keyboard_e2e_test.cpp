// The program's keys on other keyboard layouts of the X server (setxkbmap):
// keys are pressed by their place (X keycodes of evdev, as a person presses
// the key that stands there), and the program must do what that key does on
// a US keyboard wherever the layout prints no letter the program knows
// (Russian, Greek), the letter printed on the key where it does (AZERTY's A
// stands on the US Q), and the digits on the number row without Shift on
// every layout (AZERTY prints & é " ' ( - è _ ç à there).
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "tests/e2e/harness.h"
#include "tests/e2e/picture.h"

namespace {

// evdev keycodes of the places.
const int place_1 = 10, place_3 = 12, place_q = 24, place_a = 38, place_m = 58;

struct Layout {
  const char* name;
  int stops_animation;  // the place of the key that acts as A
  int opens_modeler;    // ... as M
};

void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

class Keyboard : public ::testing::TestWithParam<Layout> {
 protected:
  void TearDown() override {
    if (!app || !app->running()) return;
    x.move_pointer(400, 300);
    press(x, *app, "Escape");
    EXPECT_TRUE(app->wait_exit());
    EXPECT_EQ(app->exit_code(), 0) << app->output();
  }
  Screenshot below_top_row(int frames = 3) {
    app->wait_frames(frames);
    return x.screenshot(0, 16, 800, 584);
  }
  // Whether the picture changes from one frame to a later one.
  bool moving() {
    const Screenshot a = below_top_row();
    return wait_until([&] { return below_top_row(2).differing(a, 8) > 200; }, 5);
  }
  XServer x{1024, 768};
  std::unique_ptr<App> app;
};

TEST_P(Keyboard, LettersAndTheNumberRowWorkByTheirPlaceWhereTheLayoutHasNoLetterForThem) {
  const Layout layout = GetParam();
  ASSERT_TRUE(x.ok());
  ASSERT_TRUE(x.set_keyboard_layout(layout.name)) << "setxkbmap " << layout.name;
  app.reset(new App(x.name(), source_dir()));
  ASSERT_NE(start_windowed(x, *app), 0u) << app->output();
  x.move_pointer(400, 300);
  ASSERT_TRUE(app->wait_frames(5));

  ASSERT_TRUE(moving()) << "the gallery does not move at start";
  press_keycode(x, *app, layout.stops_animation);
  app->wait_frames(3);
  EXPECT_FALSE(moving()) << "the key acting as A did not stop the animation";

  // The number row, unshifted: 3 shows the sphere alone, 1 the cylinder.
  press_keycode(x, *app, place_3);
  Screenshot one = x.screenshot(0, 0, 800, 600);
  wait_until(
      [&] {
        app->wait_frames(2);
        one = x.screenshot(0, 0, 800, 600);
        return lit_pixels(one, cell(0, 0)) > 5000 && lit_pixels(one, cell(1, 0)) == 0;
      },
      10);
  EXPECT_GT(lit_pixels(one, cell(0, 0)), 5000) << "the 3 of the number row chose nothing";
  EXPECT_EQ(lit_pixels(one, cell(1, 0)), 0) << "the 3 of the number row chose nothing";
  press_keycode(x, *app, place_1);
  app->wait_frames(3);
  const Screenshot cylinder = x.screenshot(0, 0, 800, 600);
  EXPECT_GT(cylinder.differing(one, 30), 1000) << "the 1 of the number row chose nothing";
  EXPECT_GT(name_pixels(cylinder), 40) << "no surface name after 1";

  // The modeler: its plane is black but for the cross and the top row.
  press_keycode(x, *app, layout.opens_modeler);
  app->wait_frames(3);
  const Screenshot modeler = below_top_row();
  EXPECT_LT(modeler.count(0, 0, 800, 584, lit), 400) << "the key acting as M did not open the modeler";
}

INSTANTIATE_TEST_SUITE_P(Layouts, Keyboard,
                         ::testing::Values(Layout{"ru", place_a, place_m}, Layout{"gr", place_a, place_m},
                                           Layout{"fr", place_q, 47 /* AZERTY's M, the US semicolon */},
                                           Layout{"de", place_a, place_m}),
                         [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

}  // namespace
