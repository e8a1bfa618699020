// Three single-precision floats: profile samples, ring points, normals,
// control points and tangent vectors; and their sum and difference, in
// single precision.
#pragma once

struct Vec3f {
  float x, y, z;
};

inline Vec3f plus(const Vec3f& a, const Vec3f& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3f minus(const Vec3f& a, const Vec3f& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
