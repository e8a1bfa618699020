// The handles of the one render window: the window, its device context and
// its OpenGL context, as the platform's open made them (the system's own
// objects, opaque here: SDL and the web page name them otherwise). Null
// while they do not exist; open_render_window writes them and
// close_render_window clears them.
#pragma once

typedef const void* WindowHandle;
typedef const void* DeviceContext;
typedef const void* RenderContext;

extern WindowHandle window_handle;
extern DeviceContext device_context;
extern RenderContext render_context;
