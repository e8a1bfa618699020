// The mouse cursor in screen coordinates on SDL.
#include <SDL.h>

#include "platform/platform.h"

void platform_show_cursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

void platform_get_cursor(int* x, int* y) { SDL_GetGlobalMouseState(x, y); }

void platform_set_cursor(int x, int y) { SDL_WarpMouseGlobal(x, y); }
