// CSS pixels over the canvas element to pixels of its drawing buffer.
#include "platform/web_canvas_point.h"

#include <cmath>

// Takes off the bar's width and divides by the scale, flooring so that a point just inside the
// left or top bar gives -1, not 0.
void canvas_point_from_css(double css_x, double css_y, int width, int height, double css_width,
                           double css_height, int* x, int* y) {
  // A zero size would lead to a division by zero below.
  if (width <= 0 || height <= 0 || css_width <= 0 || css_height <= 0) {
    *x = static_cast<int>(std::floor(css_x));
    *y = static_cast<int>(std::floor(css_y));
    return;
  }
  double scale = css_width / width;
  if (css_height / height < scale) scale = css_height / height;
  // An 800 x 600 buffer shown in 1920 x 1080 has scale 1.8, left 240 and top 0.
  const double left = (css_width - width * scale) / 2;
  const double top = (css_height - height * scale) / 2;
  *x = static_cast<int>(std::floor((css_x - left) / scale));
  *y = static_cast<int>(std::floor((css_y - top) / scale));
}
