// The mouse cursor in screen coordinates on SDL.
#include <SDL.h>

#include "platform/platform.h"

namespace {
// The last position read, while nothing has moved the cursor since.
bool read_valid = false;
int read_x = 0;
int read_y = 0;
}  // namespace

void platform_show_cursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

void platform_get_cursor(int* x, int* y) {
  SDL_GetGlobalMouseState(x, y);
  read_x = *x;
  read_y = *y;
  read_valid = true;
}

// A warp waits for the X server. The camera puts the cursor back to its rest
// point every frame, and most frames find it there already: that warp would
// change nothing, so it is left out.
void platform_set_cursor(int x, int y) {
  bool already_there = read_valid && read_x == x && read_y == y;
  read_valid = false;
  if (!already_there) SDL_WarpMouseGlobal(x, y);
}
