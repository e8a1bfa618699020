// Where a point over the canvas element falls in the canvas's own pixels.
#pragma once

// The canvas keeps its drawing buffer (width x height pixels) however large
// the browser shows the element (css_width x css_height CSS pixels): scaled
// evenly to fit and centred, with bars at the sides or at the top and
// bottom, as in full screen. (css_x, css_y) is a point over the element;
// (*x, *y) the pixel of the buffer under it, outside the buffer in the bars.
void canvas_point_from_css(double css_x, double css_y, int width, int height, double css_width,
                           double css_height, int* x, int* y);
