// A recorder for the five GL calls the mesh builders make, and a replay of
// the recorded stream into the real GL. The recorded copy of the builders
// (bench/CMakeLists.txt) calls the recorded_gl* functions in place of gl*.
#pragma once

#include <GL/gl.h>

#include <vector>

struct RecordedCall {
  enum Op : unsigned { BEGIN, END, NORMAL, TEXCOORD, VERTEX } op;
  GLenum mode;  // BEGIN only
  GLfloat v[3];
};

// Everything recorded since the last clear.
extern std::vector<RecordedCall> recorded_calls;

// The recorded copies of the builders.
void recorded_draw_faceted_surface(int rows, int segments);
void recorded_draw_smooth_surface(int rows, int segments);

// Sends the stream to the current GL context, call for call.
void replay(const std::vector<RecordedCall>& calls);

extern "C" {
void recorded_glBegin(GLenum mode);
void recorded_glEnd();
void recorded_glNormal3fv(const GLfloat* v);
void recorded_glTexCoord2f(GLfloat s, GLfloat t);
void recorded_glVertex3fv(const GLfloat* v);
}
