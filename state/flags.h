// The viewer flags that the toggle keys flip, the surface on show, and the
// form and state of the render window.
#pragma once

#include <cstdint>

extern bool lighting_on;
extern bool wireframe_on;
extern bool texturing_on;
extern bool smooth_normals_on;
extern bool modeling_mode;

extern int32_t surface_kind;  // 0 gallery, 1..9 one kind

extern bool fullscreen;     // which of the two window forms is open
extern bool window_active;  // false while the window is minimized
