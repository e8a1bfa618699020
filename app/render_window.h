// The render window: window class, window, device context, pixel format and
// OpenGL context, made in a fixed order and released in the reverse one.
#pragma once

#include "platform/platform.h"

extern WindowHandle window_handle;
extern DeviceContext device_context;
extern RenderContext render_context;
extern PixelFormatRequest pixel_format_descriptor;

bool open_render_window(const char* title, int width, int height, int bits, bool fullscreen_mode);
void close_render_window();
// The size the projections get while the window is open: its client area in
// a window, the display mode's 800 x 600 in full screen.
void render_area_size(int& width, int& height);
