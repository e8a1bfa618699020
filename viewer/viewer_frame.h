// One frame of the 3-D viewer: its keys, the surface or the gallery, the
// frame rate, the overlays and the status line (viewer_frame.cpp lists
// them). The main loop draws it while the modeler is closed and presents it.
#pragma once

#include "state/animation.h"  // animation_on, flipped by A
#include "state/flags.h"      // the other toggles, surface_kind, modeling_mode

void draw_viewer_frame();
