// The two mesh builders: a profile turned about the x axis into quads.
#pragma once

// One normal per quad.
void draw_faceted_surface(int rows, int segments);
// Averaged vertex normals.
void draw_smooth_surface(int rows, int segments);
