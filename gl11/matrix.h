// 4 x 4 float matrices as GL stores them (column-major) and the products,
// builders and inverse the layer's matrix stacks and lighting need. Float
// arithmetic throughout, as desktop GL keeps its matrices.
#pragma once

struct Matrix {
  float m[16];  // column-major: element (row r, column c) is m[c * 4 + r]
};

Matrix identity_matrix();
// a * b: b is applied first.
Matrix multiply(const Matrix& a, const Matrix& b);
Matrix translation(float x, float y, float z);
Matrix scaling(float x, float y, float z);
// A turn of angle degrees about (x, y, z); an axis along x, y or z gives
// exact zeros and ones off the turning plane. The zero vector gives the
// identity.
Matrix rotation(float angle, float x, float y, float z);
Matrix ortho(double left, double right, double bottom, double top, double near, double far);
Matrix frustum(double left, double right, double bottom, double top, double near, double far);
// The inverse transpose of the upper-left 3 x 3 block, column-major in
// out[9], which turns normals into eye space; all zeros for a singular block.
void normal_matrix(const Matrix& modelview, float out[9]);
// m * (x, y, z, w).
void transform(const Matrix& m, const float in[4], float out[4]);
