// A recorded frame turned into a compact list of operations that the real GL
// replays from memory: the floor of what a frame made of these calls costs.
// And the cached form of the same frame, in which every run of primitives
// (one surface, or the modeler's cross and curve) is compiled once into a
// display list and called, all other calls kept as they are. And the
// vertex-array form, in which every glBegin ... glEnd becomes one
// glDrawArrays over arrays made once from the same values.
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
  // The vertex-array form's arrays: per vertex a position, the normal, the
  // texture coordinates and the colour current at its glVertex; and the
  // first vertex and the count of each glDrawArrays.
  std::vector<GLfloat> array_vertices, array_normals, array_texture_coords, array_colours;
  std::vector<GLint> array_ranges;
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

// The vertex-array form. start holds calls that set the current colour,
// normal and texture coordinates the frame starts with (read_start_state's),
// for the vertices given before the frame sets its own.
bool make_arrays(const FrameRecording& recording, const RealNames& names, const std::vector<GlCall>& start,
                 ReplayFrame* out, std::string* error);

// Sends the frame's calls to the current context, call for call.
void replay_frame(const ReplayFrame& frame);
