// A recording OpenGL for unit tests: every gl* entry point that the program
// calls appends itself with its arguments to fake_gl.calls and keeps the
// state that tests inspect (matrix stacks with real matrix math, colour,
// enabled capabilities, bound texture, polygon mode, blend function, display
// lists, list base). Calls made while a display list is being compiled go into
// that list only; glCallLists replays the lists' matrix and colour effects.
//
// It refuses what a real implementation refuses for these calls, with the
// error Mesa gives: a call that is not allowed between glBegin and glEnd, a
// nested glBegin, glEnd without glBegin, glNewList inside a list and glEndList
// outside one record GL_INVALID_OPERATION; a push onto a full matrix stack
// GL_STACK_OVERFLOW and a pop of its last matrix GL_STACK_UNDERFLOW. A refused
// call stays in the call record but has no effect. The first error is kept
// until glGetError reads it, as GL does.
#pragma once

#include <GL/gl.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

typedef std::array<double, 16> Mat4;  // column-major, as OpenGL stores it

struct GlCall {
  std::string name;          // e.g. "glVertex3fv"
  std::vector<double> args;  // numbers and the components of vector arguments
};

struct FakeGl {
  std::vector<GlCall> calls;
  GLenum matrix_mode = GL_MODELVIEW;
  std::vector<Mat4> modelview;
  std::vector<Mat4> projection;
  std::vector<Mat4> texture_matrix;
  std::array<float, 4> color = {{1, 1, 1, 1}};
  std::array<float, 3> normal = {{0, 0, 1}};
  std::array<float, 2> texture_coords = {{0, 0}};
  std::set<GLenum> enabled;
  GLuint bound_texture = 0;
  GLenum polygon_mode = GL_FILL;
  GLenum blend_src = GL_ONE;
  GLenum blend_dst = GL_ZERO;
  GLuint list_base = 0;
  GLint unpack_alignment = 4;
  int viewport[4] = {0, 0, 0, 0};
  GLuint next_texture = 1;
  GLuint next_list = 1;
  std::map<GLuint, std::vector<GlCall>> lists;
  GLuint compiling_list = 0;
  bool inside_begin = false;  // between glBegin and glEnd
  GLenum error = GL_NO_ERROR;  // the first error not yet read by glGetError
  // The bytes of the last glTexImage2D, read as a driver would: rows padded
  // to the unpack alignment in force.
  std::vector<unsigned char> last_texture_bytes;
};

extern FakeGl fake_gl;

// The deepest matrix stacks, as Mesa's llvmpipe reports them
// (GL_MAX_MODELVIEW_STACK_DEPTH and its kin).
const size_t max_modelview_depth = 32;
const size_t max_projection_depth = 32;
const size_t max_texture_depth = 10;

void reset_fake_gl();
int gl_count(const std::string& name);
std::vector<GlCall> gl_calls_named(const std::string& name);
// Index of the first call with that name at or after start, or -1.
int gl_find(const std::string& name, size_t start = 0);
const Mat4& gl_modelview();
const Mat4& gl_projection();
Mat4 mat_identity();
Mat4 mat_multiply(const Mat4& a, const Mat4& b);
// Transforms a point (w = 1) by m; returns x, y, z.
std::array<double, 3> mat_apply(const Mat4& m, double x, double y, double z);
