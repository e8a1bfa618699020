// The page's pointer in the canvas's pixels: the element at its own size,
// and scaled to a screen of another shape with bars at the sides or above
// and below.
#include <gtest/gtest.h>

#include "platform/web_canvas_point.h"

namespace {

TEST(WebCanvasPoint, ScaledEvenlyAndCentredWithBars) {
  struct Case {
    double css_x, css_y, css_width, css_height;
    int x, y;
  };
  const Case cases[] = {
      {0, 0, 800, 600, 0, 0},            // the element at the buffer's size
      {799.5, 599.5, 800, 600, 799, 599},
      {400, 300, 1600, 1200, 200, 150},  // twice as large, no bars
      // 1920 x 1080: scale 1.8, bars of 240 at each side.
      {240, 0, 1920, 1080, 0, 0},
      {960, 540, 1920, 1080, 400, 300},
      {1679, 1079, 1920, 1080, 799, 599},
      {100, 540, 1920, 1080, -78, 300},  // in the left bar: outside the buffer
      // 800 x 1000: scale 1, bars of 200 above and below.
      {400, 200, 800, 1000, 400, 0},
      {400, 150, 800, 1000, 400, -50},
  };
  for (const Case& c : cases) {
    int x = 12345;
    int y = 12345;
    canvas_point_from_css(c.css_x, c.css_y, 800, 600, c.css_width, c.css_height, &x, &y);
    EXPECT_EQ(x, c.x) << c.css_x << "," << c.css_y << " over " << c.css_width << "x" << c.css_height;
    EXPECT_EQ(y, c.y) << c.css_x << "," << c.css_y << " over " << c.css_width << "x" << c.css_height;
  }
}

TEST(WebCanvasPoint, AnElementNotLaidOutPassesThePointOn) {
  int x = 0;
  int y = 0;
  canvas_point_from_css(12.7, 34.2, 800, 600, 0, 0, &x, &y);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 34);
}

}  // namespace
