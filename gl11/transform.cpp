// The matrix calls of GL 1.1 and the two GLU projections, applied to the
// three matrix stacks of the GL state (gl11/context.h) or, while a display
// list is being compiled, recorded into it; draw.cpp sends the stacks'
// products with each draw.
#include <GL/glu.h>

#include <cmath>
#include <cstring>

#include "gl11/context.h"

namespace {

// Maintains the model-view, projection and texture stacks, with the matrix mode choosing which one
// a call changes. An entry point either gets its command recorded or reaches a do_ function, which
// flushes pending work before it touches a stack so that this work keeps the old matrices. Whole
// matrices, including the projections, go through matrix_call, while translate, rotate and scale
// record just their arguments and build the matrix when carried out. do_matrix_mode admits three
// modes, so the default case here stands for GL_MODELVIEW.
MatrixStack& current_stack(Gl11State& s) {
  switch (s.matrix_mode) {
    case GL_PROJECTION: return s.projection;
    case GL_TEXTURE: return s.texture;
    default: return s.modelview;
  }
}

// Takes just the two ops LoadMatrix and MultMatrix; another op that is not recorded would be
// treated as a multiplication. All 16 elements are recorded in storage order.
void matrix_call(Op op, const Matrix& m) {
  Gl11State& s = gl11_state();
  uint32_t words[16];
  for (int i = 0; i < 16; ++i) words[i] = float_word(m.m[i]);
  if (compile_command(s, op, words, 16)) return;
  if (op == Op::LoadMatrix) do_load_matrix(s, m);
  else do_mult_matrix(s, m);
}

// Narrowing happens before recording, so a list and a direct call work with the same floats.
Matrix from_doubles(const GLdouble* m) {
  Matrix r;
  for (int i = 0; i < 16; ++i) r.m[i] = static_cast<float>(m[i]);
  return r;
}

}  // namespace

void do_matrix_mode(Gl11State& s, GLenum mode) {
  flush_pending(s);
  if (!outside_begin(s)) return;
  if (mode != GL_MODELVIEW && mode != GL_PROJECTION && mode != GL_TEXTURE) {
    set_error(s, GL_INVALID_ENUM);
    return;
  }
  s.matrix_mode = mode;
}

void do_load_matrix(Gl11State& s, const Matrix& m) {
  flush_pending(s);
  if (outside_begin(s)) current_stack(s).entries.back() = m;
}

void do_mult_matrix(Gl11State& s, const Matrix& m) {
  flush_pending(s);
  if (!outside_begin(s)) return;
  Matrix& top = current_stack(s).entries.back();
  // The new matrix goes on the right and so acts on a vertex before the earlier ones. After a
  // translation by (1, 0, 0) and then a scaling by 2, x = 1 becomes 2 and then 3; the reverse
  // product would give 4.
  top = multiply(top, m);
}

void do_push_matrix(Gl11State& s) {
  flush_pending(s);
  if (!outside_begin(s)) return;
  MatrixStack& stack = current_stack(s);
  // Checked before the push, so an overflow leaves the stack as it was. The new top is a copy of
  // the old one.
  if (stack.entries.size() >= stack.depth_limit) {
    set_error(s, GL_STACK_OVERFLOW);
    return;
  }
  stack.entries.push_back(stack.entries.back());
}

void do_pop_matrix(Gl11State& s) {
  flush_pending(s);
  if (!outside_begin(s)) return;
  MatrixStack& stack = current_stack(s);
  // The bottom matrix is never popped, because the code here and the queries read entries.back()
  // without testing for an empty stack.
  if (stack.entries.size() <= 1) {
    set_error(s, GL_STACK_UNDERFLOW);
    return;
  }
  stack.entries.pop_back();
}

extern "C" {

void glMatrixMode(GLenum mode) {
  Gl11State& s = gl11_state();
  COMPILE(Op::MatrixMode, mode);
  do_matrix_mode(s, mode);
}

void glLoadIdentity(void) {
  Gl11State& s = gl11_state();
  if (compile_command(s, Op::LoadIdentity, nullptr, 0)) return;
  do_load_matrix(s, identity_matrix());
}

void glLoadMatrixf(const GLfloat* m) {
  Matrix r;
  std::memcpy(r.m, m, sizeof r.m);
  matrix_call(Op::LoadMatrix, r);
}

void glLoadMatrixd(const GLdouble* m) { matrix_call(Op::LoadMatrix, from_doubles(m)); }

void glMultMatrixf(const GLfloat* m) {
  Matrix r;
  std::memcpy(r.m, m, sizeof r.m);
  matrix_call(Op::MultMatrix, r);
}

void glMultMatrixd(const GLdouble* m) { matrix_call(Op::MultMatrix, from_doubles(m)); }

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
  Gl11State& s = gl11_state();
  COMPILE(Op::Translate, float_word(x), float_word(y), float_word(z));
  do_mult_matrix(s, translation(x, y, z));
}

void glTranslated(GLdouble x, GLdouble y, GLdouble z) {
  glTranslatef(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
  Gl11State& s = gl11_state();
  COMPILE(Op::Rotate, float_word(angle), float_word(x), float_word(y), float_word(z));
  do_mult_matrix(s, rotation(angle, x, y, z));
}

void glScalef(GLfloat x, GLfloat y, GLfloat z) {
  Gl11State& s = gl11_state();
  COMPILE(Op::Scale, float_word(x), float_word(y), float_word(z));
  do_mult_matrix(s, scaling(x, y, z));
}

void glPushMatrix(void) {
  Gl11State& s = gl11_state();
  if (compile_command(s, Op::PushMatrix, nullptr, 0)) return;
  do_push_matrix(s);
}

void glPopMatrix(void) {
  Gl11State& s = gl11_state();
  if (compile_command(s, Op::PopMatrix, nullptr, 0)) return;
  do_pop_matrix(s);
}

void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble near, GLdouble far) {
  Gl11State& s = gl11_state();
  // Equal bounds would make the projection divide by zero, so they are turned away before ortho is
  // called.
  if (left == right || bottom == top || near == far) {
    if (!s.compiling) set_error(s, GL_INVALID_VALUE);
    return;
  }
  matrix_call(Op::MultMatrix, ortho(left, right, bottom, top, near, far));
}

void glFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble near, GLdouble far) {
  Gl11State& s = gl11_state();
  // A perspective volume also needs both distances in front of the eye; near may be greater than
  // far, but not equal to it.
  if (near <= 0.0 || far <= 0.0 || left == right || bottom == top || near == far) {
    if (!s.compiling) set_error(s, GL_INVALID_VALUE);
    return;
  }
  matrix_call(Op::MultMatrix, frustum(left, right, bottom, top, near, far));
}

// The projection is worked out in double and multiplied on as GLU does.
void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble near, GLdouble far) {
  // Half the angle, in radians. A fovy of 90 gives 45 degrees and a cotangent of 1, so with aspect
  // 2 the scales are 0.5 for x and 1 for y.
  const double radians = fovy / 2.0 * 3.14159265358979323846 / 180.0;
  const double depth = far - near;
  const double sine = std::sin(radians);
  // These are the three divisors below. If one is zero, the current matrix stays as it is and no
  // error is set.
  if (depth == 0.0 || sine == 0.0 || aspect == 0.0) return;
  const double cotangent = std::cos(radians) / sine;
  GLdouble m[16] = {};
  m[0] = cotangent / aspect;
  m[5] = cotangent;
  m[10] = -(far + near) / depth;
  // Puts -z into w, which gives the perspective division. With near 1 and far 3, m[10] is -2 and
  // m[14] is -3: z = -1 gives -1 / 1 = -1 and z = -3 gives 3 / 3 = 1, the two ends of the depth
  // range.
  m[11] = -1.0;
  m[14] = -2.0 * near * far / depth;
  glMultMatrixd(m);
}

void gluOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top) {
  glOrtho(left, right, bottom, top, -1.0, 1.0);
}

}  // extern "C"
