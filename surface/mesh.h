// The two mesh builders: the current profile (surface/profile.h) turned
// about the x axis into textured quads, rebuilt on every call.
#pragma once

// One normal per quad.
void draw_faceted_surface(int rows, int segments);
// Averaged vertex normals.
void draw_smooth_surface(int rows, int segments);
