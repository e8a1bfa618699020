// The entry points of the recording copy (see frame_recorder.h).
#include "bench/frame_recorder.h"

#include <cmath>

#include "app/render_window.h"
#include "render/font.h"
#include "render/frame_timer.h"
#include "render/textures.h"
#include "tests/fakes/fake_platform.h"
#include "viewer/viewer_frame.h"

namespace {
constexpr int64_t kTicksPerSecond = 1000000000;
}

extern "C" {

__attribute__((visibility("default"))) bool frame_recorder_open() {
  reset_fake_platform();
  reset_fake_gl();
  return open_render_window("Spindora", 800, 600, 16, false);
}

__attribute__((visibility("default"))) void frame_recorder_record(const FrameState* state, int cursor_x,
                                                                  int cursor_y, double measured_fps,
                                                                  FrameRecording* out) {
  apply_frame_state(*state);
  fake_platform.cursor_x = cursor_x;
  fake_platform.cursor_y = cursor_y;
  // A counter at a nanosecond per tick, started at 0 and read at the
  // frame's length when the frame measures its rate.
  fake_platform.counter_frequency = kTicksPerSecond;
  fake_platform.counter_value = 0;
  timer_start(frame_timer);
  fake_platform.counter_value = std::llround(static_cast<double>(kTicksPerSecond) / measured_fps);

  fake_gl.calls.clear();
  draw_viewer_frame();
  out->calls = fake_gl.calls;
  out->font_base = font_base;
  out->texture_ids[0] = texture_ids[0];
  out->texture_ids[1] = texture_ids[1];
  out->fps_text = fps_text;
}

}  // extern "C"
