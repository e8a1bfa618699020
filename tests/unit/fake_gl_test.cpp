// The recording GL's own rules: it refuses what Mesa refuses for the calls the
// program makes, with the same error, and leaves the state as Mesa does.
// Every case reads the error it causes; the check after each test would fail
// it otherwise.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>

#include "tests/fakes/fake_gl.h"

namespace {

// Each table row makes a few GL calls and names the error and, where useful, the state they must
// leave in the global fake_gl. One parameterized test resets that state, runs the row, closes an
// open glBegin, reads the error twice and only then checks the state. Queries inside glBegin have
// a separate test, because they need checks before glEnd. A matrix stack starts with one matrix,
// so 31 pushes fill a 32-deep stack and the 32nd overflows; the mode set by push stays current
// afterwards.
void push(GLenum mode, size_t times) {
  glMatrixMode(mode);
  for (size_t i = 0; i < times; ++i) glPushMatrix();
}

// The lambdas capture nothing and work on the global fake_gl, so a row depends only on the reset
// before it.
struct RuleCase {
  // This also becomes the test's name once punctuation is removed, so two rows must differ in
  // their letters or digits.
  const char* name;
  std::function<void()> calls;
  GLenum error;                         // what the first glGetError answers
  std::function<bool()> state_as_mesa;  // the state after the calls, where it tells
};

const RuleCase rule_cases[] = {
    {"vertex attributes, material and lists are allowed inside glBegin",
     [] {
       glBegin(GL_QUADS);
       glColor3f(0, 0, 1);
       glNormal3f(0, 0, 1);
       glTexCoord2f(0, 1);
       glVertex3f(1, 2, 3);
       glMaterialf(GL_FRONT, GL_SHININESS, 3);
       // List 77 was never made; calling an undefined list does nothing and is no error.
       glCallList(77);
       glEnd();
     },
     GL_NO_ERROR, [] { return fake_gl.color[2] == 1.0f && !fake_gl.inside_begin; }},
    {"a matrix call inside glBegin is refused and has no effect",
     [] {
       glBegin(GL_LINES);
       glPushMatrix();
       glTranslatef(1, 2, 3);
       glEnd();
     },
     GL_INVALID_OPERATION, [] { return fake_gl.modelview.size() == 1 && gl_modelview() == mat_identity(); }},
    {"a state call inside glBegin is refused and has no effect",
     [] {
       glBegin(GL_LINES);
       glEnable(GL_BLEND);
       glBindTexture(GL_TEXTURE_2D, 5);
       glEnd();
     },
     GL_INVALID_OPERATION, [] { return fake_gl.enabled.count(GL_BLEND) == 0 && fake_gl.bound_texture == 0; }},
    {"gluPerspective inside glBegin is refused",
     [] {
       // The mode is chosen before glBegin, since glMatrixMode would itself be refused inside.
       glMatrixMode(GL_PROJECTION);
       glBegin(GL_LINES);
       gluPerspective(45, 1, 0.1, 100);
       glEnd();
     },
     GL_INVALID_OPERATION, [] { return gl_projection() == mat_identity(); }},
    {"a name made inside glBegin is refused: no list, no texture",
     [] {
       glBegin(GL_LINES);
       const GLuint list = glGenLists(4);
       GLuint texture = 99;
       glGenTextures(1, &texture);
       glEnd();
       // The two results are local to this lambda and out of reach of the state check, so they are
       // tested here. The 99 shows that glGenTextures did not write to its output.
       if (list != 0 || texture != 99) ADD_FAILURE() << "list " << list << ", texture " << texture;
     },
     GL_INVALID_OPERATION, [] { return fake_gl.next_list == 1 && fake_gl.next_texture == 1; }},
    {"a nested glBegin is refused; the first glEnd closes the outer one",
     [] {
       glBegin(GL_QUADS);
       glBegin(GL_LINES);
       glEnd();
     },
     GL_INVALID_OPERATION, [] { return !fake_gl.inside_begin; }},
    {"glEnd without glBegin", [] { glEnd(); }, GL_INVALID_OPERATION, [] { return !fake_gl.inside_begin; }},
    {"glNewList inside a list", [] {
       glNewList(1, GL_COMPILE);
       glNewList(2, GL_COMPILE);
       // The refused glNewList leaves list 1 open, so a single glEndList closes it.
       glEndList();
     },
     GL_INVALID_OPERATION, [] { return fake_gl.compiling_list == 0 && fake_gl.lists.count(2) == 0; }},
    {"glEndList outside a list", [] { glEndList(); }, GL_INVALID_OPERATION, nullptr},
    {"a glyph list called inside glBegin nests its own glBegin",
     [] {
       glNewList(1, GL_COMPILE);
       glBegin(GL_QUADS);
       glEnd();
       glEndList();
       glBegin(GL_LINES);
       // The list's glBegin is refused, but its glEnd takes effect and closes the outer GL_LINES,
       // so no glEnd follows.
       glCallList(1);
     },
     GL_INVALID_OPERATION, [] { return !fake_gl.inside_begin; }},
    {"model-view: the 32nd matrix is allowed", [] { push(GL_MODELVIEW, 31); }, GL_NO_ERROR,
     [] { return fake_gl.modelview.size() == 32; }},
    {"model-view: the 33rd overflows and is not pushed", [] { push(GL_MODELVIEW, 32); }, GL_STACK_OVERFLOW,
     [] { return fake_gl.modelview.size() == 32; }},
    {"projection: the 33rd overflows", [] { push(GL_PROJECTION, 32); }, GL_STACK_OVERFLOW,
     [] { return fake_gl.projection.size() == 32; }},
    {"texture: the 11th overflows", [] { push(GL_TEXTURE, 10); }, GL_STACK_OVERFLOW,
     [] { return fake_gl.texture_matrix.size() == 10; }},
    {"popping the last model-view matrix underflows and keeps it",
     [] {
       // The translation marks the matrix, so the state check can tell a kept matrix from one
       // reset to identity.
       glTranslatef(1, 0, 0);
       glPopMatrix();
     },
     GL_STACK_UNDERFLOW, [] { return fake_gl.modelview.size() == 1 && gl_modelview()[12] == 1.0; }},
    {"popping the last projection matrix underflows",
     [] {
       glMatrixMode(GL_PROJECTION);
       glPopMatrix();
     },
     GL_STACK_UNDERFLOW, [] { return fake_gl.projection.size() == 1; }},
    {"a pop compiled into a list underflows when the list runs, not before",
     [] {
       glNewList(1, GL_COMPILE);
       glPopMatrix();
       glEndList();
       // The field is read directly because glGetError would clear it.
       if (fake_gl.error != GL_NO_ERROR) ADD_FAILURE() << "error while compiling";
       glCallList(1);
     },
     GL_STACK_UNDERFLOW, [] { return fake_gl.modelview.size() == 1; }},
    {"the first error is kept, later ones are dropped",
     [] {
       // Three different errors follow one another: underflow, invalid operation, overflow. The
       // refused calls do not stop later ones, so the stack still fills to 32.
       glPopMatrix();
       glEnd();
       push(GL_MODELVIEW, 32);
     },
     GL_STACK_UNDERFLOW, [] { return fake_gl.modelview.size() == 32; }},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RuleCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class FakeGlRules : public ::testing::TestWithParam<RuleCase> {
 protected:
  void SetUp() override { reset_fake_gl(); }
};

TEST_P(FakeGlRules, RefusesWhatMesaRefuses) {
  const RuleCase& c = GetParam();
  c.calls();
  if (fake_gl.inside_begin) glEnd();  // close what a case left open, as the check wants
  // The error is read before the state check runs, and after glEnd, because inside glBegin
  // glGetError would answer GL_NO_ERROR.
  EXPECT_EQ(glGetError(), c.error);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "an error is answered once";
  // A row without a state check holds an empty function, and calling that would throw.
  if (c.state_as_mesa) {
    EXPECT_TRUE(c.state_as_mesa());
  }
}

// "a nested glBegin" -> "ANestedGlBegin"
std::string case_name(const ::testing::TestParamInfo<RuleCase>& info) {
  std::string name;
  bool word_start = true;
  for (const char* p = info.param.name; *p; ++p) {
    // std::isalnum is undefined for negative values, which a plain char may have.
    const unsigned char ch = static_cast<unsigned char>(*p);
    // Test names may not contain spaces or punctuation, so these are dropped and only start a new
    // word: "model-view: the 33rd" gives "ModelViewThe33rd".
    if (!std::isalnum(ch)) {
      word_start = true;
      continue;
    }
    name += word_start ? static_cast<char>(std::toupper(ch)) : static_cast<char>(ch);
    word_start = false;
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Calls, FakeGlRules, ::testing::ValuesIn(rule_cases), case_name);

// Between glBegin and glEnd even glGetError is refused: it answers
// GL_NO_ERROR and leaves GL_INVALID_OPERATION to be read after glEnd; the
// queries answer nothing.
TEST(FakeGl, QueriesInsideBeginAreRefused) {
  reset_fake_gl();
  // This leaves an underflow pending, so the refused queries below cannot replace it.
  glPopMatrix();
  glBegin(GL_LINES);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  GLint viewport[4] = {-1, -1, -1, -1};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], -1);
  // GL_DITHER is on by default, so GL_FALSE here is the refusal and not the real state; the last
  // check reads GL_TRUE outside.
  EXPECT_EQ(glIsEnabled(GL_DITHER), GL_FALSE);
  EXPECT_EQ(glGetString(GL_RENDERER), nullptr);
  glEnd();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_STACK_UNDERFLOW)) << "the first error is still the one kept";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // With no error pending this time, the refusal of glGetError itself becomes the error that is
  // kept.
  glBegin(GL_LINES);
  glGetError();
  glEnd();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
  EXPECT_EQ(glIsEnabled(GL_DITHER), GL_TRUE);
}

}  // namespace
