// Matrix arithmetic for the GL 1.1 layer (see matrix.h).
#include "gl11/matrix.h"

#include <cmath>

// Builds and applies the layer's 4 x 4 transforms, in which m[12] to m[14] hold a translation. The
// affine builders start from identity_matrix and overwrite the elements that differ, while frustum
// starts from zeros because its bottom-right element must be 0. Nothing here keeps state: results
// are returned by value or written to the caller's array.
Matrix identity_matrix() {
  Matrix r{};
  r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
  return r;
}

// Each element is a row of a times a column of b: with a moving x by 1 and b scaling by 2, x = 3
// ends at 7. The sums go into a local, so the result may be assigned back to either argument.
Matrix multiply(const Matrix& a, const Matrix& b) {
  Matrix r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      r.m[col * 4 + row] = a.m[row] * b.m[col * 4] + a.m[4 + row] * b.m[col * 4 + 1] +
                           a.m[8 + row] * b.m[col * 4 + 2] + a.m[12 + row] * b.m[col * 4 + 3];
    }
  }
  return r;
}

Matrix translation(float x, float y, float z) {
  Matrix r = identity_matrix();
  r.m[12] = x;
  r.m[13] = y;
  r.m[14] = z;
  return r;
}

Matrix scaling(float x, float y, float z) {
  Matrix r = identity_matrix();
  r.m[0] = x;
  r.m[5] = y;
  r.m[10] = z;
  return r;
}

Matrix rotation(float angle, float x, float y, float z) {
  Matrix r = identity_matrix();
  const double radians = static_cast<double>(angle) * 3.14159265358979323846 / 180.0;
  float s = static_cast<float>(std::sin(radians));
  const float c = static_cast<float>(std::cos(radians));
  // Turns about a coordinate axis are written out, so that the axis row and
  // column stay exactly 0 and 1.
  if (x == 0.0f && y == 0.0f && z != 0.0f) {
    // A negative axis is the same turn backwards, so only the sine changes sign; the axis length
    // plays no part here.
    if (z < 0.0f) s = -s;
    r.m[0] = c;
    r.m[5] = c;
    r.m[4] = -s;
    r.m[1] = s;
    return r;
  }
  if (x == 0.0f && z == 0.0f && y != 0.0f) {
    if (y < 0.0f) s = -s;
    r.m[0] = c;
    r.m[10] = c;
    r.m[8] = s;
    r.m[2] = -s;
    return r;
  }
  if (y == 0.0f && z == 0.0f && x != 0.0f) {
    if (x < 0.0f) s = -s;
    r.m[5] = c;
    r.m[10] = c;
    r.m[9] = -s;
    r.m[6] = s;
    return r;
  }
  const float length = std::sqrt(x * x + y * y + z * z);
  // The formula below needs a unit axis. Lengths up to 1.0e-4 count as the zero vector, which
  // avoids dividing by almost nothing.
  if (length <= 1.0e-4f) return r;
  x /= length;
  y /= length;
  z /= length;
  const float one_c = 1.0f - c;
  // For 120 degrees about (1, 1, 1), c is -0.5 and one_c is 1.5, so m[0] and m[2] come to 0 and
  // m[1] to 1: the x axis lands on y.
  r.m[0] = x * x * one_c + c;
  r.m[4] = x * y * one_c - z * s;
  r.m[8] = x * z * one_c + y * s;
  r.m[1] = y * x * one_c + z * s;
  r.m[5] = y * y * one_c + c;
  r.m[9] = y * z * one_c - x * s;
  r.m[2] = x * z * one_c - y * s;
  r.m[6] = y * z * one_c + x * s;
  r.m[10] = z * z * one_c + c;
  return r;
}

// Each pair of bounds must differ, as their difference is a divisor. With left 0 and right 640, x
// = 0 maps to -1 and x = 640 to 1.
Matrix ortho(double left, double right, double bottom, double top, double near, double far) {
  Matrix r = identity_matrix();
  r.m[0] = static_cast<float>(2.0 / (right - left));
  r.m[5] = static_cast<float>(2.0 / (top - bottom));
  r.m[10] = static_cast<float>(-2.0 / (far - near));
  r.m[12] = static_cast<float>(-(right + left) / (right - left));
  r.m[13] = static_cast<float>(-(top + bottom) / (top - bottom));
  r.m[14] = static_cast<float>(-(far + near) / (far - near));
  return r;
}

Matrix frustum(double left, double right, double bottom, double top, double near, double far) {
  Matrix r{};
  r.m[0] = static_cast<float>(2.0 * near / (right - left));
  r.m[5] = static_cast<float>(2.0 * near / (top - bottom));
  r.m[8] = static_cast<float>((right + left) / (right - left));
  r.m[9] = static_cast<float>((top + bottom) / (top - bottom));
  r.m[10] = static_cast<float>(-(far + near) / (far - near));
  // Makes w equal to -z for the perspective divide. With near 1 and far 3, z = -1 gives -1 / 1 and
  // z = -3 gives 3 / 3, the two ends of the depth range.
  r.m[11] = -1.0f;
  r.m[14] = static_cast<float>(-2.0 * far * near / (far - near));
  return r;
}

void normal_matrix(const Matrix& modelview, float out[9]) {
  // a[r][c] of the upper-left block.
  float a[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) a[r][c] = modelview.m[c * 4 + r];
  const float cof00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  const float cof01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
  const float cof02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  const float det = a[0][0] * cof00 + a[0][1] * cof01 + a[0][2] * cof02;
  // Zeroed before the determinant test, so that the early return leaves zeros.
  for (int i = 0; i < 9; ++i) out[i] = 0.0f;
  if (det == 0.0f) return;
  const float inv = 1.0f / det;
  // The inverse transpose is the cofactor matrix over the determinant.
  float cof[3][3];
  cof[0][0] = cof00;
  cof[0][1] = cof01;
  cof[0][2] = cof02;
  cof[1][0] = a[0][2] * a[2][1] - a[0][1] * a[2][2];
  cof[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
  cof[1][2] = a[0][1] * a[2][0] - a[0][0] * a[2][1];
  cof[2][0] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
  cof[2][1] = a[0][2] * a[1][0] - a[0][0] * a[1][2];
  cof[2][2] = a[0][0] * a[1][1] - a[0][1] * a[1][0];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out[c * 3 + r] = cof[r][c] * inv;
}

// out is written while in is still being read, so the two arrays must not overlap.
void transform(const Matrix& m, const float in[4], float out[4]) {
  for (int r = 0; r < 4; ++r) {
    out[r] = m.m[r] * in[0] + m.m[4 + r] * in[1] + m.m[8 + r] * in[2] + m.m[12 + r] * in[3];
  }
}
