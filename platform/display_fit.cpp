// The display rules shared by the platform layers (see display_fit.h).
#include "platform/display_fit.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Rounds to the nearest quarter, halves upward: 1.13 gives floor(5.02) / 4 = 1.25.
double quarter_steps(double scale) { return std::floor(scale * 4.0 + 0.5) / 4.0; }

}  // namespace

double scale_from_dpi(double dpi) {
  // Negated so that NaN also ends here, along with zero and negative values.
  if (!(dpi > 0)) return 1.0;
  const double scale = quarter_steps(dpi / 96.0);
  return scale < 1.0 ? 1.0 : scale;
}

double scale_from_text(const char* text) {
  if (!text || !text[0]) return 0;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  // Text without a number leaves end at its start, so this refuses it as well as trailing
  // characters; NaN fails the range test.
  if (*end != '\0' || !(value >= 1.0 && value <= 16.0)) return 0;
  return quarter_steps(value);
}

int scaled_length(int length, double scale) { return static_cast<int>(std::floor(length * scale + 0.5)); }

double scale_fitting(double scale, int usable_width, int usable_height) {
  if (scale < 1.0) scale = 1.0;
  if (usable_width <= 0 || usable_height <= 0) return scale;
  // Scale 2 in 1500 x 1000 usable: 1600 is too wide, 1.75 is too high (1050), 1.5 fits as 1200 x
  // 900.
  while (scale > 1.0 && (scaled_length(800, scale) > usable_width || scaled_length(600, scale) > usable_height)) {
    scale = quarter_steps(scale - 0.25);
  }
  // A step from 1.1 lands on 0.75, hence the floor.
  return scale < 1.0 ? 1.0 : scale;
}

PictureArea letterbox(int width, int height, int picture_width, int picture_height) {
  if (width <= 0 || height <= 0 || picture_width <= 0 || picture_height <= 0) return PictureArea{0, 0, width, height};
  // Whichever side is the tighter one sets the scale; the other gets bars.
  int w = width;
  // Widened because the product can overflow int. An 800 x 600 picture in 1000 x 600 gets h = 750,
  // too high, so w becomes 800 with bars of 100.
  int h = static_cast<int>(static_cast<long long>(width) * picture_height / picture_width);
  if (h > height) {
    h = height;
    w = static_cast<int>(static_cast<long long>(height) * picture_width / picture_height);
  }
  return PictureArea{(width - w) / 2, (height - h) / 2, w, h};
}

// Null and any text other than exactly "0" give -1.
int requested_swap_interval(const char* setting) {
  return (setting && std::strcmp(setting, "0") == 0) ? 0 : -1;
}
