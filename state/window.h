// The handles of the one render window: the window, its device context and
// its OpenGL context. Null while no window is open.
#pragma once

#include "platform/platform.h"

extern WindowHandle window_handle;
extern DeviceContext device_context;
extern RenderContext render_context;
