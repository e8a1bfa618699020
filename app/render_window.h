// The render window: window class, window, device context, pixel format and
// OpenGL context, made in a fixed order and released in the reverse one.
#pragma once

#include "platform/platform.h"
#include "state/window.h"  // the handles, written here only

bool open_render_window(const char* title, int width, int height, int bits, bool fullscreen_mode);
void close_render_window();
