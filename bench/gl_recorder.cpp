// Records the mesh builders' GL calls into memory and replays them.
#include "bench/gl_recorder.h"

// Grows with every recorded call; a caller that wants one stream clears it first and copies it
// afterwards.
std::vector<RecordedCall> recorded_calls;

extern "C" {
void recorded_glBegin(GLenum mode) { recorded_calls.push_back({RecordedCall::BEGIN, mode, {0, 0, 0}}); }
void recorded_glEnd() { recorded_calls.push_back({RecordedCall::END, 0, {0, 0, 0}}); }
// The three values are copied out, because the caller may reuse its array before the replay.
void recorded_glNormal3fv(const GLfloat* v) { recorded_calls.push_back({RecordedCall::NORMAL, 0, {v[0], v[1], v[2]}}); }
void recorded_glTexCoord2f(GLfloat s, GLfloat t) { recorded_calls.push_back({RecordedCall::TEXCOORD, 0, {s, t, 0}}); }
void recorded_glVertex3fv(const GLfloat* v) { recorded_calls.push_back({RecordedCall::VERTEX, 0, {v[0], v[1], v[2]}}); }
}

// Goes straight to the gl functions, not the recorded ones, so replaying adds nothing to
// recorded_calls. Each call reads only the fields its op filled in.
void replay(const std::vector<RecordedCall>& calls) {
  for (const RecordedCall& c : calls) {
    switch (c.op) {
      case RecordedCall::BEGIN: glBegin(c.mode); break;
      case RecordedCall::END: glEnd(); break;
      case RecordedCall::NORMAL: glNormal3fv(c.v); break;
      case RecordedCall::TEXCOORD: glTexCoord2f(c.v[0], c.v[1]); break;
      case RecordedCall::VERTEX: glVertex3fv(c.v); break;
    }
  }
}
