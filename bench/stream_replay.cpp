// A separate small program that draws one recorded frame of Spindora over and
// over: frame_bench --dump writes a configuration's GL calls (N.calls), the
// calls that set the GL state the frame starts from (N.calls.state) and the
// recording's names (N.calls.names); this opens the same 800 x 600 window
// with the program's own scene setup, maps the names to its own, makes the
// state calls once and then replays the frame's calls from memory,
// presenting each frame as the program's main loop does, until the window is
// closed. It never calls mallopt: this is the program's frame on glibc's
// default heap, in a process of its own.
//
// SPINDORA_REPLAY_FORM chooses how the frame is drawn: "immediate" (the
// default) call for call as recorded; "lists" with each run of primitives
// compiled once into a display list; "arrays" with each glBegin ... glEnd
// drawn by glDrawArrays from arrays made once (bench/frame_replay.h).
//   SPINDORA_REPLAY_CALLS=DIR/N.calls [SPINDORA_REPLAY_FORM=lists] stream_replay   (run from the repository root)
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "app/render_window.h"
#include "bench/frame_replay.h"
#include "platform/platform.h"
#include "render/font.h"
#include "render/textures.h"

namespace {

// False if the file cannot be read, or holds no call where one is needed.
bool read_calls(const std::string& path, bool may_be_empty, std::vector<GlCall>* out) {
  std::ifstream calls(path);
  if (!calls) return false;
  std::string line;
  while (std::getline(calls, line)) {
    std::istringstream words(line);
    GlCall call;
    words >> call.name;
    std::string word;
    while (words >> word) call.args.push_back(std::strtod(word.c_str(), nullptr));  // hexadecimal floats
    if (!call.name.empty()) out->push_back(call);
  }
  return may_be_empty || !out->empty();
}

bool read_recording(const std::string& path, FrameRecording* frame, FrameRecording* start) {
  std::ifstream names(path + ".names");
  if (!(names >> frame->font_base >> frame->texture_ids[0] >> frame->texture_ids[1])) return false;
  start->font_base = frame->font_base;
  start->texture_ids[0] = frame->texture_ids[0];
  start->texture_ids[1] = frame->texture_ids[1];
  return read_calls(path, false, &frame->calls) && read_calls(path + ".state", true, &start->calls);
}

int fail(const std::string& reason) {
  std::fprintf(stderr, "stream_replay: %s\n", reason.c_str());
  return 1;
}

}  // namespace

int main() {
  const char* path = std::getenv("SPINDORA_REPLAY_CALLS");
  const char* form_name = std::getenv("SPINDORA_REPLAY_FORM");
  const std::string form = form_name ? form_name : "immediate";
  if (form != "immediate" && form != "lists" && form != "arrays") {
    return fail("SPINDORA_REPLAY_FORM is immediate, lists or arrays, not " + form);
  }
  FrameRecording recording{};
  FrameRecording start{};
  if (!path || !read_recording(path, &recording, &start)) {
    return fail("no recorded frame (set SPINDORA_REPLAY_CALLS to N.calls of a frame_bench dump, beside its "
                ".state and .names)");
  }
  if (!open_render_window("Spindora replay", 800, 600, 16, false)) return 1;
  const RealNames names{font_base, {texture_ids[0], texture_ids[1]}};
  ReplayFrame start_frame;
  ReplayFrame frame;
  std::vector<GLuint> lists;
  std::string error;
  bool made = make_replay(start, names, &start_frame, &error);
  if (made && form == "immediate") made = make_replay(recording, names, &frame, &error);
  if (made && form == "lists") made = make_cached(recording, names, &frame, &lists, &error);
  if (made && form == "arrays") made = make_arrays(recording, names, start.calls, &frame, &error);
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
