// A script of GL calls whose answers (errors, queries, list names, read
// pixels) are written down as text, one line per answer, so that the
// layer's answers can be compared with desktop GL's line by line.
#include <GL/gl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/gl11/pictures.h"

namespace {

// Drives the current GL context through calls in a fixed order and turns its answers into text.
// run_state_script makes the calls and has a Script record errors, state values and enables; the
// query methods format what GL returns and pass it to note, which appends one line. The steps
// share the context's state, so a matrix, list or setting left by one step is what a later query
// sees, and moving a step can change later lines.
struct Script {
  std::vector<std::string> lines;

  void note(const char* label, const std::string& value) { lines.push_back(std::string(label) + ": " + value); }
  // glGetError clears the flag it returns, so an answer covers the calls made since the previous
  // read.
  void error(const char* label) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04x", glGetError());
    note(label, text);
  }
  // There is room for four values, so count must not exceed 4 and pname must not return more.
  void integers(const char* label, GLenum pname, int count) {
    GLint values[4] = {0, 0, 0, 0};
    glGetIntegerv(pname, values);
    std::string text;
    for (int i = 0; i < count; ++i) text += std::to_string(values[i]) + " ";
    note(label, text);
  }
  // Sixteen values hold a whole matrix in GL's column order, so a translation prints as the
  // thirteenth to fifteenth numbers.
  void floats(const char* label, GLenum pname, int count) {
    GLfloat values[16] = {};
    glGetFloatv(pname, values);
    std::string text;
    for (int i = 0; i < count; ++i) {
      char number[32];
      std::snprintf(number, sizeof number, "%.5f ", static_cast<double>(values[i]));
      text += number;
    }
    note(label, text);
  }
  void enabled(const char* label, GLenum cap) { note(label, glIsEnabled(cap) ? "on" : "off"); }
};

}  // namespace

std::vector<std::string> run_state_script() {
  Script s;
  s.error("no error at the start");

  glBegin(GL_QUADS);
  // GL refuses the nested glBegin and the first block stays open, so a single glEnd closes it.
  glBegin(GL_QUADS);
  glEnd();
  s.error("glBegin inside glBegin");
  glBegin(GL_QUADS);
  glEnable(GL_BLEND);
  glEnd();
  s.error("glEnable inside glBegin");
  s.enabled("blend after refused enable", GL_BLEND);
  glBegin(GL_LINES);
  // Kept in a variable because it has to be read before glEnd; the error answer after it shows
  // whether asking here raised an error itself.
  const GLenum inside = glGetError();
  glEnd();
  s.note("glGetError inside glBegin", std::to_string(inside));
  s.error("after glGetError inside glBegin");
  glEnd();
  s.error("glEnd without glBegin");
  glBegin(0x1234);
  s.error("glBegin with no such primitive");
  glEnable(0x1234);
  s.error("glEnable of no such capability");
  glPolygonMode(GL_FRONT_AND_BACK, GL_TRIANGLES);
  s.error("glPolygonMode with no such mode");
  glShadeModel(GL_LINE);
  s.error("glShadeModel with no such model");
  glMaterialf(GL_FRONT, GL_SHININESS, 200.0f);
  s.error("shininess above 128");
  // GL takes only 1, 2, 4 and 8; the unpack alignment query near the end shows whether the refused
  // 3 left a trace.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 3);
  s.error("unpack alignment 3");

  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glPopMatrix();
  s.error("pop of the last model-view matrix");
  int pushes = 0;
  for (; pushes < 40; ++pushes) {
    glPushMatrix();
    // Reading the error here also clears it, so the push that overflows is neither counted nor
    // reported later. With room for 32 matrices, 31 pushes succeed and the depth reads 32; the
    // limit of 40 ends the loop on a deeper stack.
    if (glGetError() != GL_NO_ERROR) break;
  }
  s.note("model-view pushes taken", std::to_string(pushes));
  s.integers("model-view stack depth", GL_MODELVIEW_STACK_DEPTH, 1);
  for (int i = 0; i < pushes; ++i) glPopMatrix();
  s.error("pops back to one");
  glMatrixMode(GL_PROJECTION);
  pushes = 0;
  for (; pushes < 40; ++pushes) {
    glPushMatrix();
    if (glGetError() != GL_NO_ERROR) break;
  }
  s.note("projection pushes taken", std::to_string(pushes));
  for (int i = 0; i < pushes; ++i) glPopMatrix();
  s.integers("matrix mode", GL_MATRIX_MODE, 1);
  glMatrixMode(GL_MODELVIEW);

  glTranslatef(1.0f, 2.0f, 3.0f);
  glRotatef(30.0f, 0.0f, 0.0f, 1.0f);
  glRotatef(45.0f, 1.0f, 1.0f, 0.0f);
  glScalef(2.0f, 0.5f, 1.0f);
  s.floats("model-view after translate, two turns, scale", GL_MODELVIEW_MATRIX, 16);
  glLoadIdentity();
  glOrtho(0.0, 800.0, 0.0, 600.0, -1.0, 1.0);
  s.floats("model-view after glOrtho", GL_MODELVIEW_MATRIX, 16);
  glLoadIdentity();
  glOrtho(1.0, 1.0, 0.0, 1.0, -1.0, 1.0);
  s.error("glOrtho with no width");
  glViewport(0, 0, -1, 10);
  s.error("viewport of negative width");
  glViewport(10, 20, 300, 200);
  s.integers("viewport", GL_VIEWPORT, 4);
  glViewport(0, 0, picture_width, picture_height);

  glEnable(GL_TEXTURE_2D);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_DEPTH_TEST);
  s.enabled("texture 2D enabled", GL_TEXTURE_2D);
  s.enabled("lighting enabled", GL_LIGHTING);
  s.enabled("light 0 enabled", GL_LIGHT0);
  s.enabled("light 1 never enabled", GL_LIGHT1);
  s.enabled("depth test enabled", GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glDisable(GL_LIGHT0);
  glDisable(GL_DEPTH_TEST);
  s.enabled("texture 2D disabled", GL_TEXTURE_2D);
  s.enabled("lighting disabled", GL_LIGHTING);

  glNewList(0, GL_COMPILE);
  s.error("glNewList of list 0");
  glNewList(1, 0x1234);
  s.error("glNewList with no such mode");
  glEndList();
  s.error("glEndList outside a list");
  glGenLists(-1);
  s.error("glGenLists of a negative range");
  s.note("glGenLists of nothing", std::to_string(glGenLists(0)));
  const GLuint base = glGenLists(3);
  s.note("first list", std::to_string(base));
  s.note("a fresh list is a list", glIsList(base + 2) ? "yes" : "no");
  s.note("past the range", glIsList(base + 3) ? "yes" : "no");
  const GLuint next = glGenLists(2);
  s.note("next run starts after the first", std::to_string(next - base));
  glColor3f(0.25f, 0.5f, 0.75f);
  glNewList(base, GL_COMPILE);
  // Refused, so base stays the list being compiled and takes the colour and translation below.
  glNewList(base + 1, GL_COMPILE);
  s.error("glNewList inside a list");
  glColor3f(1.0f, 0.0f, 0.0f);
  glTranslatef(5.0f, 0.0f, 0.0f);
  s.integers("list being compiled", GL_LIST_INDEX, 1);
  glEndList();
  s.floats("colour kept while compiling", GL_CURRENT_COLOR, 4);
  s.floats("matrix kept while compiling", GL_MODELVIEW_MATRIX, 16);
  glCallList(base);
  s.floats("colour after the list", GL_CURRENT_COLOR, 4);
  s.floats("matrix after the list", GL_MODELVIEW_MATRIX, 16);
  glLoadIdentity();
  glListBase(base);
  const GLbyte offsets[] = {0, 0};
  // Both offsets are 0, so base runs twice and the x translation reaches 5 + 5 = 10.
  glCallLists(2, GL_BYTE, offsets);
  s.floats("matrix after two calls through the base", GL_MODELVIEW_MATRIX, 16);
  s.integers("list base", GL_LIST_BASE, 1);
  glListBase(0);
  glLoadIdentity();
  glDeleteLists(base, 3);
  s.note("deleted list", glIsList(base) ? "yes" : "no");
  // Prints 0 when the freed names are handed out again.
  s.note("run reused after deletion", std::to_string(glGenLists(3) - base));
  // GL ignores names that have no list, but lists the caller made under 1 to 100 are deleted too.
  glDeleteLists(1, 100);
  s.error("lists deleted");

  // Two rows of 3 pixels read as RGB with rows packed, then padded to 4.
  glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  for (GLint alignment : {1, 4}) {
    unsigned char bytes[32];
    // The filler shows which bytes GL left alone: a row has 9 bytes, so at alignment 4 the second
    // row starts at byte 12 and bytes 9 to 11 stay 7.
    for (unsigned char& b : bytes) b = 7;
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glReadPixels(10, 10, 3, 2, GL_RGB, GL_UNSIGNED_BYTE, bytes);
    std::string text;
    for (unsigned char b : bytes) text += std::to_string(b) + " ";
    s.note(alignment == 1 ? "RGB pixels, alignment 1" : "RGB pixels, alignment 4", text);
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  s.integers("unpack alignment", GL_UNPACK_ALIGNMENT, 1);
  s.error("no error at the end");
  return s.lines;
}
