// De Casteljau's construction of a Bezier point (see bezier.h).
#include "surface/bezier.h"

void de_casteljau_point(int count, const Vec3f* points, double t, double inner_y_scale, double* scratch,
                        double out[3]) {
  for (int i = 0; i < count; ++i) {
    scratch[3 * i] = points[i].x;
    scratch[3 * i + 1] = points[i].y;
    scratch[3 * i + 2] = points[i].z;
    if (i > 0 && i < count - 1) scratch[3 * i + 1] *= inner_y_scale;
  }
  const double u = 1.0 - t;
  for (int level = count - 1; level > 0; --level) {
    for (int i = 0; i < 3 * level; ++i) scratch[i] = u * scratch[i] + t * scratch[i + 3];
  }
  out[0] = scratch[0];
  out[1] = scratch[1];
  out[2] = scratch[2];
}
