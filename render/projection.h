// The two projections of the frames, and the size they are given while the
// render window is open.
#pragma once

// The 3-D perspective: 45 degrees, near 0.1, far 100.
void resize_perspective(int width, int height);
// The modeler's editor plane: x -1..799, y 0..600.
void resize_editor_ortho(int width, int height);
// The size the projections get while the window is open: its client area in
// a window, the display mode's 800 x 600 in full screen.
void render_area_size(int& width, int& height);
