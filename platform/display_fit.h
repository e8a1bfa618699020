// How the program's 800 x 600 design meets a real display, the same on every
// platform layer: the desktop's scale factor in quarter steps (a window of
// 800 x 600 times it), the 4:3 picture placed in a full screen whose mode
// cannot be changed, and the swap interval the user asked for. Plain
// integers in, numbers out; the unit tests run the same code.
#pragma once

// The scale of a dots-per-inch figure: 96 is 1, in quarter steps to the
// nearest (120 is 1.25, 144 is 1.5, 168 is 1.75, 192 is 2); never below 1.
double scale_from_dpi(double dpi);
// A scale given as text (GDK_SCALE: "2", "1.5"), in quarter steps; 0 when
// the text is not a number from 1 to 16.
double scale_from_text(const char* text);
// The scale lowered in quarter steps (never below 1) until a client area of
// 800 x 600 times it fits in usable_width x usable_height; a usable area of
// 0 x 0 (unknown) leaves it as it is.
double scale_fitting(double scale, int usable_width, int usable_height);
// 800 or 600 times a scale, rounded to whole pixels.
int scaled_length(int length, double scale);

// A rectangle in pixels, x from the left and y from the top.
struct PictureArea {
  int x, y, width, height;
};
// The largest picture of the design's 4:3 shape (picture_width x
// picture_height, scaled uniformly) that fits in a width x height area,
// centred: the bars beside or above it are what is left.
PictureArea letterbox(int width, int height, int picture_width, int picture_height);

// The swap interval to ask for: SPINDORA_SWAP_INTERVAL=0 gives 0 (frames as
// fast as the machine allows, for the benchmarks); unset or anything else
// gives -1, the system's pacing (adaptive sync where offered, else 1).
int requested_swap_interval(const char* setting);
