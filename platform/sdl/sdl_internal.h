// What the SDL backend's files tell each other: the render window and its
// focus, for the cursor.
#pragma once

#include <SDL.h>

// The render window was made (or, null, destroyed).
void sdl_cursor_window(SDL_Window* window);
// The render window gained or lost the input focus.
void sdl_cursor_focus(bool focused);
// The render window's SDL id, 0 when there is none.
Uint32 sdl_render_window_id();
// Pixels of the render window's drawable per unit of its window size (the
// compositor's units): 1 on X11, the output's scale on a dense Wayland
// output. 1 when there is no window.
void sdl_pixels_per_unit(double* x, double* y);
