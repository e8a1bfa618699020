// The recording copy of the program: every core source compiled once more,
// with the recording GL and the scripted platform of tests/fakes, into a
// shared library that frame_bench loads with dlopen(RTLD_LOCAL). Linked with
// -Bsymbolic, the copy's gl* calls and globals are its own, apart from the
// real program's in the benchmark. It draws one frame of a given state and
// hands back the GL calls that frame made.
#pragma once

#include <string>
#include <vector>

#include "bench/frame_state.h"
#include "tests/fakes/fake_gl.h"

struct FrameRecording {
  std::vector<GlCall> calls;
  // The copy's own names, to be mapped to the real context's.
  unsigned font_base;
  unsigned texture_ids[2];
  std::string fps_text;  // what the frame measured and printed
};

extern "C" {
// Opens the copy's render window on the fakes (textures, font, scene).
typedef bool (*FrameRecorderOpen)();
// Draws one frame from state with the cursor at (cursor_x, cursor_y) and a
// frame timer that measures frames_per_second; fills *out.
typedef void (*FrameRecorderRecord)(const FrameState* state, int cursor_x, int cursor_y, double frames_per_second,
                                    FrameRecording* out);
}
