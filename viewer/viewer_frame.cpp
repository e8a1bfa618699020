// Placeholder viewer frame: clears the screen; replaced by the real one.
#include "viewer/viewer_frame.h"

#include <GL/gl.h>

bool lighting_on = false;
bool wireframe_on = false;
bool texturing_on = true;
bool smooth_normals_on = true;
bool animation_on = true;
bool modeling_mode = false;

const char* const surface_names[10] = {nullptr,
                                       "cylinder",
                                       "cone",
                                       "sphere",
                                       "one-part rotated hyperboloid",
                                       "anuloid",
                                       "rotated elipsoid",
                                       "rotated paraboloid",
                                       "rotated function sinus",
                                       "rotated Bezier curve"};

void draw_viewer_frame() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }
