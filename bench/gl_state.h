// The OpenGL state a recorded frame starts from: everything that the calls a
// frame may make (bench/frame_replay.h) can change, read from the current
// context and written as the calls that set it again. A replay in another
// context (stream_replay) makes these calls once after its own scene setup,
// so that its frames start where the program's frames start: the editor's
// projection, the bound texture, the enabled capabilities, the current
// colour. Everything else the program sets once, in its scene setup, which
// the replay runs too.
#pragma once

#include <string>
#include <vector>

#include "bench/frame_replay.h"
#include "tests/fakes/fake_gl.h"

// The calls, with the texture and display-list names of context mapped to
// those of numbering (the recording copy's, for a dump; context's own for a
// replay in the same context). False, with the reason, on a state the calls
// cannot set (a matrix stack that is not at its bottom, an unknown texture).
bool read_start_state(const RealNames& context, const RealNames& numbering, std::vector<GlCall>* out,
                      std::string* error);
