// A separate small program that draws one recorded frame of Spindora over and
// over: frame_bench --dump writes a configuration's GL calls (N.calls) and
// the recording's names (N.calls.names); this opens the same 800 x 600
// window with the program's own scene setup, maps the names to its own,
// and replays the calls from memory, presenting each frame as the program's
// main loop does, until the window is closed. It never calls mallopt: this
// is the program's frame on glibc's default heap, in a process of its own.
//   SPINDORA_REPLAY_CALLS=DIR/N.calls stream_replay   (run from the repository root)
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/render_window.h"
#include "bench/frame_replay.h"
#include "platform/platform.h"
#include "render/font.h"
#include "render/textures.h"

namespace {

bool read_recording(const std::string& path, FrameRecording* out) {
  std::ifstream calls(path);
  std::ifstream names(path + ".names");
  if (!calls || !(names >> out->font_base >> out->texture_ids[0] >> out->texture_ids[1])) return false;
  std::string line;
  while (std::getline(calls, line)) {
    std::istringstream words(line);
    GlCall call;
    words >> call.name;
    std::string word;
    while (words >> word) call.args.push_back(std::strtod(word.c_str(), nullptr));  // hexadecimal floats
    if (!call.name.empty()) out->calls.push_back(call);
  }
  return !out->calls.empty();
}

}  // namespace

int main() {
  const char* path = std::getenv("SPINDORA_REPLAY_CALLS");
  FrameRecording recording{};
  if (!path || !read_recording(path, &recording)) {
    std::fprintf(stderr, "stream_replay: no recorded frame (set SPINDORA_REPLAY_CALLS to a frame_bench dump)\n");
    return 1;
  }
  if (!open_render_window("Spindora replay", 800, 600, 16, false)) return 1;
  const RealNames names{font_base, {texture_ids[0], texture_ids[1]}};
  ReplayFrame frame;
  std::string error;
  if (!make_replay(recording, names, &frame, &error)) {
    std::fprintf(stderr, "stream_replay: %s\n", error.c_str());
    return 1;
  }
  while (true) {
    Message message;
    while (platform_peek_message(&message)) {
      if (message.type == MSG_QUIT || message.type == MSG_CLOSE) {
        close_render_window();
        return 0;
      }
    }
    replay_frame(frame);
    platform_swap_buffers(device_context);
  }
}
