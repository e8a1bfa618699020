// Placeholder curve drawing; replaced by the real one.
#include "modeler/curve_drawing.h"

void draw_bezier_curve(int, const Vec3f*, int) {}
void draw_hermite_segment(const Vec3f*, const Vec3f*, int) {}
void draw_hermite_chain(int, const Vec3f*, const Vec3f*, int) {}
