// The one definition of each global declared in state/window.h, with its initial value.
#include "state/window.h"

WindowHandle window_handle = nullptr;
DeviceContext device_context = nullptr;
RenderContext render_context = nullptr;
