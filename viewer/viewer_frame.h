// One frame of the 3-D viewer: toggles, surface selection, the gallery and
// the overlays.
#pragma once

extern bool lighting_on;
extern bool wireframe_on;
extern bool texturing_on;
extern bool smooth_normals_on;
extern bool animation_on;
extern bool modeling_mode;

extern const char* const surface_names[10];  // [1..9]; [0] has no name

void draw_viewer_frame();
