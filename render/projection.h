// The two projections of the frames, the size they are given while the
// render window is open, and the map from the window's pixels to the
// modeler's 800 x 600 screen.
#pragma once

// The 3-D perspective: 45 degrees, near 0.1, far 100.
void resize_perspective(int width, int height);
// The modeler's editor plane: x -1..799, y 0..600.
void resize_editor_ortho(int width, int height);
// The size the projections get while the window is open: its client area in
// a window and in a letterboxed full screen, the display mode's 800 x 600 in
// full screen.
void render_area_size(int& width, int& height);

// The viewport the last projection was set for (a height of 0 counted as
// 1); 800 x 600 until one is set. The print routines lay text out in it.
extern int view_width;
extern int view_height;
// Where that viewport stands in the drawable, from its top-left corner: 0, 0
// unless the view is letterboxed.
extern int view_left;
extern int view_top;
// Full screen at the desktop's own mode: the projections letterbox the
// 800 x 600 picture into the drawable they are given (set by the render
// window when it opens).
extern bool letterboxed_view;

// A pointer position in pixels of a width x height client area, as the
// point of the 800 x 600 screen drawn there: the editor plane is stretched
// over the whole viewport, so the point maps back through the same stretch
// and lands under the pointer. At 800 x 600 every pixel is its own point.
void client_to_screen_point(int client_x, int client_y, int width, int height, int* x, int* y);
// A pointer position in pixels of the drawable, as the point of the
// 800 x 600 screen under it: through the current viewport (its corner and
// its stretch).
void pointer_to_screen_point(int client_x, int client_y, int* x, int* y);
