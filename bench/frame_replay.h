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
#include <functional>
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
  // first vertex, the count and the arrays drawn from (a mask of
  // families) of each glDrawArrays.
  std::vector<GLfloat> array_vertices, array_normals, array_texture_coords, array_colours;
  std::vector<GLint> array_ranges;
};

// How the lists and arrays forms split the k-th filled GL_QUADS primitive
// of a frame into triangles: false along the diagonal 0-2 (0-1-2, 0-2-3),
// true along 1-3 (0-1-3, 1-2-3). Entries past the end are false.
using QuadSplits = std::vector<bool>;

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
bool make_cached(const FrameRecording& recording, const RealNames& names, const std::vector<GlCall>& start,
                 const QuadSplits& splits, ReplayFrame* out, std::vector<GLuint>* lists, std::string* error);

// The vertex-array form. start holds calls that set the current colour,
// normal and texture coordinates the frame starts with (read_start_state's),
// for the vertices given before the frame sets its own.
bool make_arrays(const FrameRecording& recording, const RealNames& names, const std::vector<GlCall>& start,
                 const QuadSplits& splits, ReplayFrame* out, std::string* error);

// The splits with which the lists and arrays forms draw the immediate
// form's picture in the current context, found by drawing the frame (each
// picture after prepare(), read from the back buffer of width x height):
// each primitive's split is flipped in turn and kept where more of the
// pixels it changes come out as the immediate form draws them. Whether the
// forms then draw the same picture is for the caller to check.
bool matching_splits(const FrameRecording& recording, const RealNames& names, const std::vector<GlCall>& start,
                     const std::function<void()>& prepare, int width, int height, QuadSplits* splits,
                     std::string* error);

// Sends the frame's calls to the current context, call for call.
void replay_frame(const ReplayFrame& frame);

// Reads a frame_bench dump: the frame's calls from path (N.calls), the calls
// that set its start state from path.state and the recording's names from
// path.names. False if a file is missing or holds no frame.
bool read_dumped_frame(const std::string& path, FrameRecording* frame, FrameRecording* start);
