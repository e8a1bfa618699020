// Bezier curves, Hermite segments and Hermite chains as line strips.
#pragma once

#include "state/vec3f.h"

void draw_bezier_curve(int count, const Vec3f* points, int segments);
void draw_hermite_segment(const Vec3f* ends, const Vec3f* tangents, int segments);
void draw_hermite_chain(int count, const Vec3f* points, const Vec3f* tangents, int segments);
