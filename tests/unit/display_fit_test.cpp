// The display rules every platform layer shares: the desktop's scale in
// quarter steps and its bound by the screen, the letterbox of a full screen
// that keeps the desktop's mode (with the pointer mapped through it), the
// swap interval asked for; and the status line fitted to a row.
#include <gtest/gtest.h>

#include <string>

#include "platform/display_fit.h"
#include "render/projection.h"
#include "state/status_line.h"
#include "tests/fakes/fake_gl.h"

namespace {

TEST(DisplayFit, DpiAndGdkScaleGiveQuarterStepsAndTheScreenBoundsThem) {
  const struct {
    double dpi, scale;
  } dpis[] = {{0, 1}, {-5, 1}, {72, 1}, {96, 1}, {110, 1.25}, {120, 1.25}, {144, 1.5}, {168, 1.75}, {192, 2}, {288, 3}};
  for (const auto& c : dpis) EXPECT_DOUBLE_EQ(scale_from_dpi(c.dpi), c.scale) << c.dpi << " dpi";

  const struct {
    const char* text;
    double scale;
  } texts[] = {{"2", 2}, {"1.5", 1.5}, {"1.3", 1.25}, {"1", 1}, {"0", 0}, {"0.5", 0}, {"17", 0},
               {"", 0},  {"2x", 0},    {"x", 0},      {nullptr, 0}};
  for (const auto& c : texts) EXPECT_DOUBLE_EQ(scale_from_text(c.text), c.scale) << (c.text ? c.text : "null");

  const struct {
    double scale;
    int width, height;
    double fitted;
  } screens[] = {
      {2, 1800, 1400, 2},   {2, 1600, 1200, 2},     {2, 1599, 1200, 1.75}, {2, 1024, 768, 1.25},
      {1.5, 1920, 1080, 1.5}, {2, 1920, 1080, 1.75}, {3, 800, 600, 1},     {1.5, 0, 0, 1.5},
      {0.5, 1024, 768, 1},
  };
  for (const auto& c : screens) {
    EXPECT_DOUBLE_EQ(scale_fitting(c.scale, c.width, c.height), c.fitted)
        << c.scale << " on " << c.width << " x " << c.height;
  }
  EXPECT_EQ(scaled_length(800, 1.5), 1200);
  EXPECT_EQ(scaled_length(600, 1.25), 750);
}

TEST(DisplayFit, TheLetterboxIsTheLargestCentredFourByThreePicture) {
  const struct {
    int width, height;
    PictureArea area;
  } cases[] = {
      {800, 600, {0, 0, 800, 600}},       {1024, 600, {112, 0, 800, 600}}, {1920, 1080, {240, 0, 1440, 1080}},
      {1280, 1024, {0, 32, 1280, 960}},   {2048, 1200, {224, 0, 1600, 1200}}, {801, 600, {0, 0, 801, 600}},
      {0, 0, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const PictureArea a = letterbox(c.width, c.height, 800, 600);
    EXPECT_EQ(a.x, c.area.x) << c.width << " x " << c.height;
    EXPECT_EQ(a.y, c.area.y) << c.width << " x " << c.height;
    EXPECT_EQ(a.width, c.area.width) << c.width << " x " << c.height;
    EXPECT_EQ(a.height, c.area.height) << c.width << " x " << c.height;
  }
}

// In a letterboxed full screen of 1024 x 600 the modeler's plane is the
// 800 x 600 in the middle: a pointer on the left bar's edge is x 0 there,
// one on the right edge of the picture 799; at 2048 x 1200 pixels the same
// places hold twice as far in.
TEST(DisplayFit, ThePointerMapsThroughTheLetterbox) {
  reset_fake_gl();
  letterboxed_view = true;
  const struct {
    int width, height, cx, cy, x, y;
  } cases[] = {
      {1024, 600, 112, 0, 0, 0},   {1024, 600, 911, 599, 799, 599}, {1024, 600, 512, 300, 400, 300},
      {2048, 1200, 225, 1, 0, 0}, {2048, 1200, 1823, 1199, 799, 599}, {1280, 1024, 640, 32 + 481, 400, 300},
  };
  for (const auto& c : cases) {
    resize_editor_ortho(c.width, c.height);
    int x = -1, y = -1;
    pointer_to_screen_point(c.cx, c.cy, &x, &y);
    EXPECT_EQ(x, c.x) << c.width << " x " << c.height << " at " << c.cx << "," << c.cy;
    EXPECT_EQ(y, c.y) << c.width << " x " << c.height << " at " << c.cx << "," << c.cy;
  }
  letterboxed_view = false;
  resize_editor_ortho(800, 600);
  int x = -1, y = -1;
  pointer_to_screen_point(123, 456, &x, &y);
  EXPECT_EQ(x, 123);
  EXPECT_EQ(y, 456);
}

TEST(DisplayFit, OnlyASwapIntervalOfZeroTurnsThePacingOff) {
  EXPECT_EQ(requested_swap_interval("0"), 0);
  for (const char* other : {static_cast<const char*>(nullptr), "", "1", "-1", "00", "no"}) {
    EXPECT_EQ(requested_swap_interval(other), -1) << (other ? other : "unset");
  }
}

// A row shows the line whole when it fits; else the path loses its middle,
// never the file name before it or its own last part.
TEST(StatusLineFit, ALongPathIsCutInItsMiddleKeepingTheNameAndTheLastPart) {
  const std::string saved = "saved sphere-20270102-130000.png in /home/someone/a/rather/long/folder/Spindora";
  const struct {
    std::string text;
    int columns;
    std::string shown;
  } cases[] = {
      {"wrote cone.stl", 72, "wrote cone.stl"},
      {saved, static_cast<int>(saved.size()), saved},
      {saved, 60, "saved sphere-20270102-130000.png in /home/s...older/Spindora"},
      {saved, 50, "saved sphere-20270102-130000.png in /h.../Spindora"},
      {"Curve saved as w.spdcurve in C:\\users\\root\\OneDrive - Firma\\Documents\\Spindora", 56,
       "Curve saved as w.spdcurve in C:\\users...cuments\\Spindora"},
      // Words after the path stay too.
      {"Curve not saved: cannot write /very/long/path/to/the/folder/x.spdcurve: Permission denied", 70,
       "Curve not saved: cannot write /very/...r/x.spdcurve: Permission denied"},
      {std::string(80, 'x'), 20, std::string(17, 'x') + "..."},
      {saved, 10, "saved s..."},
      {saved, 2, "sa"},
  };
  for (const auto& c : cases) {
    const std::string shown = fit_status_line(c.text.c_str(), c.columns);
    EXPECT_EQ(shown, c.shown) << c.columns << " columns";
    EXPECT_LE(shown.size(), static_cast<size_t>(c.columns)) << c.columns << " columns";
  }
}

}  // namespace
