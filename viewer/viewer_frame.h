// One frame of the 3-D viewer: toggles, surface selection, the gallery and
// the overlays.
#pragma once

#include "state/animation.h"  // animation_on, flipped by A
#include "state/flags.h"      // the other toggles, surface_kind, modeling_mode

extern const char* const surface_names[10];  // [1..9]; [0] has no name

void draw_viewer_frame();
