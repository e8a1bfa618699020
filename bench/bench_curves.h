// The curves that frame_bench builds in its own process and process_bench
// clicks into the real program, as window points (x to the right, y down from
// the window's top, as the pointer moves): both draw the same frames only if
// both take their points from here.
#pragma once

#include <cmath>

struct WindowPoint {
  int x, y;
};

// Point i of count on the modeler's wave of control points; the last one,
// which the curve's end follows, is the pointer at the window's middle.
inline WindowPoint modeler_wave_point(int i, int count) {
  if (i == count - 1) return {400, 300};
  const int x = 40 + (count <= 31 ? 24 * i : 720 * i / (count - 2));
  return {x, 599 - static_cast<int>(std::lround(300.0 + 220.0 * std::sin(0.6 * i)))};
}

// Point i of count on surface 9's profile: a wave along the axis, 0.1 .. 0.9
// from it, over the whole editor plane.
inline WindowPoint surface_9_point(int i, int count) {
  const double s = static_cast<double>(i) / (count - 1);
  return {static_cast<int>(std::lround(s * 799.0)),
          599 - static_cast<int>(std::lround((0.5 + 0.4 * std::sin(3.0 * M_PI * s)) * 599.0))};
}
