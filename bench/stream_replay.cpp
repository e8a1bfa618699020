// A separate small program that draws one recorded frame of Spindora over and
// over: frame_bench --dump writes a configuration's GL calls (N.calls), the
// calls that set the GL state the frame starts from (N.calls.state) and the
// recording's names (N.calls.names); this opens the same 800 x 600 window
// with the program's own scene setup, maps the names to its own, makes the
// state calls once and then replays the frame's calls from memory,
// presenting each frame as the program's main loop does, until the window is
// closed. It sets the program's heap settings (app/heap_settings.h), as the
// program does, unless SPINDORA_DEFAULT_HEAP=1.
//
// SPINDORA_REPLAY_FORM chooses how the frame is drawn: "immediate" (the
// default) call for call as recorded; "lists" with each run of primitives
// compiled once into a display list; "arrays" with each glBegin ... glEnd
// drawn by glDrawArrays from arrays made once (bench/frame_replay.h); the
// last two split their quads as this process's immediate mode draws them.
// "clear" draws nothing but the clear of the colour and depth buffers: the
// fixed cost of a frame in this window (the clear and the buffer swap).
//   SPINDORA_REPLAY_CALLS=DIR/N.calls [SPINDORA_REPLAY_FORM=lists] stream_replay   (run from the repository root)
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/heap_settings.h"
#include "app/render_window.h"
#include "bench/frame_replay.h"
#include "platform/platform.h"
#include "render/font.h"
#include "render/textures.h"

namespace {

int fail(const std::string& reason) {
  std::fprintf(stderr, "stream_replay: %s\n", reason.c_str());
  return 1;
}

}  // namespace

int main() {
  const char* path = std::getenv("SPINDORA_REPLAY_CALLS");
  const char* form_name = std::getenv("SPINDORA_REPLAY_FORM");
  const std::string form = form_name ? form_name : "immediate";
  if (form != "immediate" && form != "lists" && form != "arrays" && form != "clear") {
    return fail("SPINDORA_REPLAY_FORM is immediate, lists, arrays or clear, not " + form);
  }
  use_program_heap_settings();
  FrameRecording recording{};
  FrameRecording start{};
  if (!path || !read_dumped_frame(path, &recording, &start)) {
    return fail("no recorded frame (set SPINDORA_REPLAY_CALLS to N.calls of a frame_bench dump, beside its "
                ".state and .names)");
  }
  if (!open_render_window("Spindora replay", 800, 600, 16, false)) return 1;
  const RealNames names{font_base, {texture_ids[0], texture_ids[1]}};
  ReplayFrame start_frame;
  ReplayFrame frame;
  std::vector<GLuint> lists;
  std::string error;
  QuadSplits splits;
  bool made = make_replay(start, names, &start_frame, &error);
  if (made && (form == "lists" || form == "arrays")) {
    made = matching_splits(recording, names, start.calls, [&start_frame] { replay_frame(start_frame); }, 800, 600,
                           &splits, &error);
  }
  if (made && form == "immediate") made = make_replay(recording, names, &frame, &error);
  if (made && form == "lists") made = make_cached(recording, names, start.calls, splits, &frame, &lists, &error);
  if (made && form == "arrays") made = make_arrays(recording, names, start.calls, splits, &frame, &error);
  if (made && form == "clear") {
    FrameRecording clear{{{"glClear", {static_cast<double>(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)}}},
                         recording.font_base, {recording.texture_ids[0], recording.texture_ids[1]}, ""};
    made = make_replay(clear, names, &frame, &error);
  }
  if (!made) return fail(error);
  replay_frame(start_frame);
  while (true) {
    Message message;
    while (platform_peek_message(&message)) {
      if (message.kind == MSG_QUIT || message.kind == MSG_CLOSE) {
        for (GLuint list : lists) glDeleteLists(list, 1);
        close_render_window();
        return 0;
      }
    }
    replay_frame(frame);
    platform_present();
  }
}
