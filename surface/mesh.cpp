// Placeholder mesh builders; replaced by the real ones.
#include "surface/mesh.h"

void draw_faceted_surface(int, int) {}
void draw_smooth_surface(int, int) {}
