// A recorded frame turned into a compact list of operations that the real GL
// replays from memory: the floor of what a frame made of these calls costs.
// And the cached form of the same frame, in which every run of primitives
// (one surface, or the modeler's cross and curve) is compiled once into a
// display list and called, all other calls kept as they are.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/frame_recorder.h"

struct ReplayOp {
  uint32_t code;  // what to call (frame_replay.cpp)
  uint32_t a;     // an enum or integer argument, or an index into a pool
  uint32_t b;     // a second one
};

struct ReplayFrame {
  std::vector<ReplayOp> ops;
  std::vector<GLfloat> floats;   // vector and float arguments, in call order
  std::vector<GLdouble> doubles; // glOrtho / gluPerspective arguments
  std::vector<GLbyte> bytes;     // glCallLists texts
};

// The names of the real context the recording's names are mapped to.
struct RealNames {
  unsigned font_base;
  unsigned texture_ids[2];
};

// Converts every call; on a call it cannot replay exactly (an unknown
// function, an unknown texture, a value that is not exact in its GL type)
// returns false with the reason in *error.
bool make_replay(const FrameRecording& recording, const RealNames& names, ReplayFrame* out, std::string* error);

// The same, with each maximal run of glBegin ... glEnd primitives (and the
// colour, normal and texture-coordinate calls among them) compiled into a
// display list of its own, now, in the current context. *lists gets the
// names; delete them with glDeleteLists when done.
bool make_cached(const FrameRecording& recording, const RealNames& names, ReplayFrame* out,
                 std::vector<GLuint>* lists, std::string* error);

// Sends the frame's calls to the current context, call for call.
void replay_frame(const ReplayFrame& frame);
