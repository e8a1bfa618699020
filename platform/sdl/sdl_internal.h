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
