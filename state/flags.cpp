// The one definition of each global declared in state/flags.h, with its initial value.
#include "state/flags.h"

bool lighting_on = false;
bool wireframe_on = false;
bool texturing_on = true;
bool smooth_normals_on = true;
bool modeling_mode = false;

int32_t surface_kind = 0;

bool fullscreen = true;
bool window_active = true;
