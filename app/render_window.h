// The render window: window class, window, device context, pixel format and
// OpenGL context, made by the platform in a fixed order and released in the
// reverse one, with the program's message for each step that fails.
#pragma once

#include "platform/platform.h"
#include "state/window.h"  // the handles, written here only

bool open_render_window(const char* title, int width, int height, int bits, bool fullscreen_mode);
void close_render_window();
