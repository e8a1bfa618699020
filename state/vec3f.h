// Three single-precision floats: profile samples, ring points, normals,
// control points and tangent vectors.
#pragma once

struct Vec3f {
  float x, y, z;
};
