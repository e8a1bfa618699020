// Whole frames: the program's draw_viewer_frame on the real platform layer
// and Mesa, in an 800 x 600 window opened by the program's own
// open_render_window, against three references drawn in the same window:
//   replay: the GL calls of one frame of ours, recorded by a second copy of
//           the program on the recording GL (frame_recorder.h) and replayed
//           from memory (frame_replay.h): the least a frame made of these
//           immediate-mode calls can cost;
//   lists:  the same frame with each surface (or the modeler's curve)
//           compiled once into a display list and called;
//   arrays: the same frame with each glBegin ... glEnd drawn by glDrawArrays
//           from arrays made once.
// The animation phase is held (SPINDORA_HOLD_PHASE does the same in the
// program), so every frame of every side draws the one recorded picture.
//
// Before timing, each configuration checks that one frame of ours and its
// replay give GL the same values (feedback mode) and leave the same colour
// and depth buffers, the replay drawn from the state of a window just opened
// with the recorded start state (gl_state.h) in front, as stream_replay
// draws it; the pictures of ours are taken before any reference has drawn
// in this context. The other two forms give the same feedback too, but
// their filled quads can come out a little differently: Mesa's display-list
// compiler splits each quad into triangles along the other diagonal (drawing
// the quads as triangles 0-1-3, 1-2-3 gives the cached picture exactly),
// which shows on the non-planar quads of the animated surfaces, and so do
// the faceted surfaces' quads drawn from arrays. Their counts of differing
// pixels are printed, not checked.
//
// A frame is cursor parked at (400, 300), the draw, the buffer swap and
// glFinish. The four sides are timed in alternating batches (the order
// rotating from round to round) so that machine noise falls on all alike;
// the figures are medians over the rounds of the time per frame, the ratios
// medians of the rounds' ratios with their quartiles.
//
// Run under an X server (it finds data/ and the recording copy itself):
//   xvfb-run -a -s "-screen 0 1024x768x24" build-bench/bench/frame_bench [--rounds=N] [--frames=N] [--only=1..6] [--dump=DIR]
// --dump=DIR writes each configuration's frame (N.calls), its start state
// (N.calls.state) and the copy's names with the held phase (N.calls.names)
// for stream_replay and process_bench.
// With LP_NUM_THREADS=0 llvmpipe rasterizes in this thread, which makes the
// ratios steadier on a busy machine.
#include <GL/gl.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/render_window.h"
#include "app/scene.h"
#include "bench/bench_curves.h"
#include "bench/frame_recorder.h"
#include "bench/frame_replay.h"
#include "bench/frame_state.h"
#include "bench/gl_state.h"
#include "bench/medians.h"
#include "modeler/curve_editor.h"
#include "platform/platform.h"
#include "render/font.h"
#include "render/frame_timer.h"
#include "render/projection.h"
#include "render/textures.h"
#include "state/screen.h"
#include "surface/profile.h"
#include "viewer/camera.h"
#include "viewer/viewer_frame.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kParkX = 400;
constexpr int kParkY = 300;
constexpr int kWarmUpFrames = 20;
constexpr int kPicturePairs = 10;
constexpr int kOursPictures = 4;

struct Configuration {
  const char* name;
  void (*set_up)();
};

void start_state() {
  lighting_on = false;
  wireframe_on = false;
  texturing_on = true;
  smooth_normals_on = true;
  animation_on = true;
  modeling_mode = false;
  surface_kind = 0;
  camera = Camera{0.0f, 0.0f, 20.0f, 0.0f, 0.0f};
  std::memset(keys, 0, sizeof keys);
}

void gallery() { start_state(); }
void gallery_lit() {
  start_state();
  lighting_on = true;
}
void gallery_wireframe() {
  start_state();
  wireframe_on = true;
}
void gallery_faceted() {
  start_state();
  smooth_normals_on = false;
}

// A Bezier editor holding the count points of bench_curves.h as the modeler
// takes clicks at them (the last one as the trailing entry that follows the
// cursor).
CurveEditor* editor_on(int count, WindowPoint (*point)(int, int)) {
  CurveEditor* editor = new CurveEditor(1);
  editor->points = new Vec3f[static_cast<size_t>(count)];
  editor->point_count = count - 1;
  for (int i = 0; i < count; ++i) {
    const WindowPoint p = point(i, count);
    editor->points[i] = Vec3f{static_cast<float>(p.x), static_cast<float>(editor_max_y - p.y), 0.0f};
  }
  return editor;
}

// Surface 9 alone over the profile that the modeler makes of 20 points
// clicked on a wave along the axis.
void bezier_surface() {
  start_state();
  surface_kind = 9;
  const CurveEditor* editor = editor_on(20, surface_9_point);
  delete[] profile_points;
  profile_points = editor->curve_to_profile(profile_point_count);
  delete editor;
}

// The modeler as the viewer enters it (editor projection, font texture
// bound), with a live Bezier editor of 30 clicked points across the screen.
// Each frame ends the curve at the cursor: 31 control points.
void modeler() {
  start_state();
  modeling_mode = true;
  int width = 0, height = 0;
  platform_window_size(&width, &height);
  resize_editor_ortho(width, height);
  glBindTexture(GL_TEXTURE_2D, texture_ids[0]);
  delete curve_editor;
  curve_editor = editor_on(31, modeler_wave_point);
}

const Configuration kConfigurations[] = {
    {"gallery", gallery},
    {"gallery lit", gallery_lit},
    {"gallery wire-frame", gallery_wireframe},
    {"gallery faceted", gallery_faceted},
    {"surface 9, 20 points", bezier_surface},
    {"modeler, 31-point Bezier", modeler},
};

void park_cursor() { platform_set_cursor(kParkX, kParkY); }

void present() {
  platform_present();
  glFinish();
}

// Messages pile up while frames are drawn without a main loop; they are
// taken and dropped between batches.
void drain_messages() {
  Message message;
  while (platform_peek_message(&message)) {
  }
}

struct Buffers {
  std::vector<unsigned char> colour;
  std::vector<GLuint> depth;
};

Buffers read_back_buffer() {
  Buffers b;
  b.colour.resize(static_cast<size_t>(kWidth) * kHeight * 4);
  b.depth.resize(static_cast<size_t>(kWidth) * kHeight);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, b.colour.data());
  glReadPixels(0, 0, kWidth, kHeight, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, b.depth.data());
  return b;
}

// Pixels whose colour or depth differ.
long differing_pixels(const Buffers& x, const Buffers& y) {
  long n = 0;
  for (size_t i = 0; i < x.depth.size(); ++i) {
    n += std::memcmp(&x.colour[i * 4], &y.colour[i * 4], 4) != 0 || x.depth[i] != y.depth[i];
  }
  return n;
}

struct Recorder {
  FrameRecorderOpen open;
  FrameRecorderRecord record;
};

Recorder load_recorder() {
  void* library = dlopen(FRAME_RECORDER_PATH, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "frame_bench: %s\n", dlerror());
    std::exit(1);
  }
  Recorder r;
  r.open = reinterpret_cast<FrameRecorderOpen>(dlsym(library, "frame_recorder_open"));
  r.record = reinterpret_cast<FrameRecorderRecord>(dlsym(library, "frame_recorder_record"));
  if (!r.open || !r.record || !r.open()) {
    std::fprintf(stderr, "frame_bench: the recording copy does not open\n");
    std::exit(1);
  }
  return r;
}

// One configuration's references, made from a frame of ours.
struct References {
  ReplayFrame start;  // the calls that set the state the frame starts from
  ReplayFrame replay;
  ReplayFrame cached;
  ReplayFrame arrays;
  std::vector<GLuint> lists;
  size_t gl_calls = 0;
};

void fail(const char* configuration, const std::string& reason) {
  std::fprintf(stderr, "frame_bench: %s: %s\n", configuration, reason.c_str());
  std::exit(1);
}

// The frame timer of a checked frame: started 100000 s ago on the
// millisecond clock, so that the frame measures 1e-5 frames per second,
// printed "1.e-005" for any frame shorter than 5 s, and the copy can be
// given the same rate.
constexpr double kCheckedRate = 1e-5;
// The animation phase the checked frames are held at, and the rate of the
// frame before them (which paces the camera; a held phase does not step).
constexpr float kCheckedPhase = 1.0f;
constexpr float kCheckedStepRate = 60.0f;
void set_check_timer() {
  timer_start(frame_timer);
  frame_timer.use_counter = false;
  frame_timer.resolution = 0.001f;
  frame_timer.start_ms = platform_milliseconds() - 100000000u;  // wraps as the clock does
}

// What GL makes of a frame's primitives in feedback mode: window positions,
// colours after lighting, texture coordinates, for every vertex of every
// point, line and polygon, in order. Empty if it does not fit.
std::vector<GLfloat> feedback_of(const std::function<void()>& draw) {
  std::vector<GLfloat> buffer(1 << 23);
  glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
  glRenderMode(GL_FEEDBACK);
  draw();
  const GLint size = glRenderMode(GL_RENDER);
  buffer.resize(size < 0 ? 0 : static_cast<size_t>(size));
  return buffer;
}

bool same_floats(const std::vector<GLfloat>& x, const std::vector<GLfloat>& y) {
  return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(GLfloat)) == 0;
}

// Records one frame of ours in the copy and makes both references of it,
// then checks them against ours. Ours is drawn from the same state each
// time, with the timer of set_check_timer, so that it prints what the copy
// printed. The feedback of ours and of the replay must be equal, and so must
// their pictures.
// One call per line: the name and the arguments, exactly (hexadecimal
// floating point).
void write_calls(const std::vector<GlCall>& calls, const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (!file) {
    std::perror(path.c_str());
    std::exit(1);
  }
  for (const GlCall& call : calls) {
    std::fputs(call.name.c_str(), file);
    for (double a : call.args) std::fprintf(file, " %a", a);
    std::fputc('\n', file);
  }
  std::fclose(file);
}

void write_names(const FrameRecording& recording, float phase, const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (!file) {
    std::perror(path.c_str());
    std::exit(1);
  }
  std::fprintf(file, "%u %u %u %a\n", recording.font_base, recording.texture_ids[0], recording.texture_ids[1],
               static_cast<double>(phase));
  std::fclose(file);
}

// One side's pictures against ours: feedback and differing pixels.
struct Agreement {
  bool feedback_equal;
  long pixels;
};

References make_references(const Configuration& c, const Recorder& recorder, const RealNames& names,
                           const ReplayFrame& fresh_window, const std::string& dump_path) {
  References refs;
  park_cursor();
  // The phase is held, here and in the copy, so that every frame of ours
  // draws the recorded picture, and so that two builds record comparable
  // streams; process_bench holds the real program at the same phase.
  animation_phase = kCheckedPhase;
  animation_phase_held = true;
  frames_per_second = kCheckedStepRate;
  const FrameState before = capture_frame_state();
  auto draw_ours = [&before] {
    apply_frame_state(before);
    set_check_timer();
    park_cursor();
    draw_viewer_frame();
  };
  auto settle = [&draw_ours] {
    for (int f = 0; f < 3; ++f) {
      draw_ours();
      present();
    }
  };
  const std::vector<GLfloat> ours_feedback = feedback_of(draw_ours);
  FrameRecording recording;
  recorder.record(&before, kParkX, kParkY, kCheckedRate, &recording);
  if (recording.fps_text != fps_text) fail(c.name, "the recorded frame printed another rate than ours");
  // The state this frame of ours started from (the last one left it so), in
  // the copy's names, as the replay's first calls.
  const RealNames recorded_names{recording.font_base, {recording.texture_ids[0], recording.texture_ids[1]}};
  FrameRecording start{{}, recording.font_base, {recording.texture_ids[0], recording.texture_ids[1]}, ""};
  std::string error;
  if (!read_start_state(names, recorded_names, &start.calls, &error)) fail(c.name, error);
  if (!dump_path.empty()) {
    write_calls(recording.calls, dump_path);
    write_calls(start.calls, dump_path + ".state");
    // The copy's own names of the font lists and the two textures, which a
    // replay in another process maps to its own, and the held phase.
    write_names(recording, kCheckedPhase, dump_path + ".names");
  }

  // Pictures of ours, taken before any reference has drawn in this context:
  // a reference that left out some of the state (the editor's projection,
  // say) would leave the context so for the next frame of ours too, and the
  // two would agree on a wrong picture. Mesa does not always draw one stream
  // to the same picture: where two surfaces meet at nearly equal depth, a few
  // hundred pixels can come out differently from frame to frame for a while,
  // whatever draws the stream. So a few frames of ours are kept, and the
  // replay's pictures are taken until one equals one of them.
  settle();
  std::vector<Buffers> ours_pictures;
  for (int f = 0; f < kOursPictures; ++f) {
    draw_ours();
    ours_pictures.push_back(read_back_buffer());
    present();
  }
  const Buffers& ours = ours_pictures.front();

  if (!make_replay(start, names, &refs.start, &error)) fail(c.name, error);
  if (!make_replay(recording, names, &refs.replay, &error)) fail(c.name, error);
  if (!make_cached(recording, names, &refs.cached, &refs.lists, &error)) fail(c.name, error);
  if (!make_arrays(recording, names, start.calls, &refs.arrays, &error)) fail(c.name, error);
  refs.gl_calls = recording.calls.size();
  const std::vector<GLfloat> replay_feedback = feedback_of([&refs] { replay_frame(refs.replay); });
  const std::vector<GLfloat> cached_feedback = feedback_of([&refs] { replay_frame(refs.cached); });
  const std::vector<GLfloat> arrays_feedback = feedback_of([&refs] { replay_frame(refs.arrays); });

  // The replay draws as stream_replay does: from the state of a window just
  // opened, set to the frame's start by the recorded state, then the frame.
  long replay_diff = -1;
  int pairs = 0;
  while (replay_diff != 0 && pairs < kPicturePairs) {
    ++pairs;
    replay_frame(fresh_window);
    replay_frame(refs.start);
    park_cursor();
    replay_frame(refs.replay);
    const Buffers replayed = read_back_buffer();
    present();
    for (const Buffers& picture : ours_pictures) {
      const long diff = differing_pixels(picture, replayed);
      if (replay_diff < 0 || diff < replay_diff) replay_diff = diff;
    }
  }
  auto picture_of = [](const ReplayFrame& form) {
    park_cursor();
    replay_frame(form);
    Buffers b = read_back_buffer();
    present();
    return b;
  };
  const Agreement cached{same_floats(ours_feedback, cached_feedback), differing_pixels(ours, picture_of(refs.cached))};
  const Agreement arrays{same_floats(ours_feedback, arrays_feedback), differing_pixels(ours, picture_of(refs.arrays))};
  settle();

  std::printf("  %-26s %6zu GL calls, %zu lists, %7zu feedback values; replay: feedback %s, %ld pixels differ (picture %d); "
              "lists: feedback %s, %ld pixels differ; arrays: feedback %s, %ld pixels differ\n",
              c.name, refs.gl_calls, refs.lists.size(), ours_feedback.size(),
              same_floats(ours_feedback, replay_feedback) ? "equal" : "DIFFERS", replay_diff, pairs,
              cached.feedback_equal ? "equal" : "differs", cached.pixels, arrays.feedback_equal ? "equal" : "differs",
              arrays.pixels);
  if (ours_feedback.empty()) fail(c.name, "the frame does not fit the feedback buffer");
  if (!same_floats(ours_feedback, replay_feedback)) fail(c.name, "the replay gives GL other values than ours");
  if (replay_diff != 0) fail(c.name, "the replay draws another picture than ours");
  return refs;
}

double thread_cpu_seconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct Samples {
  std::vector<double> wall;  // seconds per frame, one entry per batch
  std::vector<double> cpu;   // this thread's CPU seconds per frame
};

void time_batch(const std::function<void()>& draw, int frames, Samples* samples) {
  drain_messages();
  const auto start = std::chrono::steady_clock::now();
  const double cpu_start = thread_cpu_seconds();
  for (int f = 0; f < frames; ++f) {
    park_cursor();
    draw();
    present();
  }
  const double cpu = thread_cpu_seconds() - cpu_start;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  samples->wall.push_back(wall / frames);
  samples->cpu.push_back(cpu / frames);
}

struct Row {
  const char* name;
  size_t gl_calls;
  double ms[4];          // ours, replay, lists, arrays: ms per frame, wall clock
  RatioSpread ratio[3];  // ours / replay, lists, arrays, wall clock
  RatioSpread cpu;       // ours / replay on this thread's CPU time
};

const char* string_option(int argc, char** argv, const char* name) {
  const size_t n = std::strlen(name);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=') return argv[i] + n + 1;
  }
  return nullptr;
}

int int_option(int argc, char** argv, const char* name, int fallback) {
  const size_t n = std::strlen(name);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=') return std::max(1, std::atoi(argv[i] + n + 1));
  }
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = int_option(argc, argv, "--rounds", 41);
  const int frames = int_option(argc, argv, "--frames", 4);
  // One configuration only, by its number in the table (for profiling).
  const int configuration_count = static_cast<int>(sizeof kConfigurations / sizeof kConfigurations[0]);
  const int only = std::min(int_option(argc, argv, "--only", 0), configuration_count);
  // Writes each configuration's recorded calls to DIR/<number>.calls, to
  // compare the streams of two builds of the program.
  const char* dump_dir = string_option(argc, argv, "--dump");
  // The program reads data/ relative to its working directory.
  if (chdir(SPINDORA_SOURCE_DIR) != 0) {
    std::perror("frame_bench: " SPINDORA_SOURCE_DIR);
    return 1;
  }
  const Recorder recorder = load_recorder();
  if (!open_render_window("Spindora", kWidth, kHeight, 16, false)) {
    std::fprintf(stderr, "frame_bench: no render window (is there an X server? try xvfb-run)\n");
    return 1;
  }
  const RealNames names{font_base, {texture_ids[0], texture_ids[1]}};
  const char* threads = std::getenv("LP_NUM_THREADS");
  std::printf("GL renderer: %s; LP_NUM_THREADS=%s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
              threads ? threads : "(unset)");
  std::printf("%d rounds of %d frames per side and configuration; references checked against ours:\n", rounds,
              frames);

  // The cursor warp that update_camera makes in every viewer frame (and that
  // parks the cursor before every frame of all three sides): a part of ours
  // that no reference repeats, so it shows in ours / replay.
  std::vector<double> warps;
  for (int i = 0; i < 201; ++i) {
    const auto start = std::chrono::steady_clock::now();
    park_cursor();
    warps.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::printf("platform_set_cursor(400, 300): %.1f us (median of %zu)\n", median(warps) * 1e6, warps.size());

  // What a window just opened leaves in the state that frames change: the
  // replay's pictures are checked drawn from it, as stream_replay draws them.
  ReplayFrame fresh_window;
  {
    FrameRecording fresh{{}, names.font_base, {names.texture_ids[0], names.texture_ids[1]}, ""};
    std::string error;
    if (!read_start_state(names, names, &fresh.calls, &error) || !make_replay(fresh, names, &fresh_window, &error)) {
      std::fprintf(stderr, "frame_bench: the state of the new window: %s\n", error.c_str());
      return 1;
    }
  }

  std::vector<Row> rows;
  for (const Configuration& c : kConfigurations) {
    if (only != 0 && &c != &kConfigurations[only - 1]) continue;
    c.set_up();
    for (int f = 0; f < kWarmUpFrames; ++f) {
      park_cursor();
      draw_viewer_frame();
      present();
    }
    const std::string dump_path =
        dump_dir ? std::string(dump_dir) + "/" + std::to_string(&c - kConfigurations + 1) + ".calls" : std::string();
    References refs = make_references(c, recorder, names, fresh_window, dump_path);

    // The phase is held (make_references), so every frame of ours draws the
    // picture the references draw.
    const std::function<void()> sides[4] = {
        [] { draw_viewer_frame(); },
        [&refs] { replay_frame(refs.replay); },
        [&refs] { replay_frame(refs.cached); },
        [&refs] { replay_frame(refs.arrays); },
    };
    Samples samples[4];
    for (int r = 0; r < rounds; ++r) {
      for (int k = 0; k < 4; ++k) {
        const int side = (r + k) % 4;
        time_batch(sides[side], frames, &samples[side]);
      }
    }
    for (GLuint list : refs.lists) glDeleteLists(list, 1);
    animation_phase_held = false;
    Row row{c.name, refs.gl_calls, {}, {}, ratio_spread(samples[0].cpu, samples[1].cpu)};
    for (int side = 0; side < 4; ++side) row.ms[side] = median(samples[side].wall) * 1e3;
    for (int side = 1; side < 4; ++side) row.ratio[side - 1] = ratio_spread(samples[0].wall, samples[side].wall);
    rows.push_back(row);
  }

  std::printf("\nms per frame, medians over the rounds (wall clock); ratios: medians of the rounds' ratios with\n"
              "their quartiles (wall clock, and this thread's CPU time in the last column); lists and arrays:\n"
              "the same frame drawn as display lists and as vertex arrays, the best GL 1.1 paths\n");
  std::printf("%-26s %8s %8s %8s %8s %8s %21s %21s %21s %21s\n", "configuration", "GL calls", "ours", "replay",
              "lists", "arrays", "ours/replay", "ours/lists", "ours/arrays", "cpu ours/replay");
  for (const Row& r : rows) {
    std::printf("%-26s %8zu %8.3f %8.3f %8.3f %8.3f %21s %21s %21s %21s\n", r.name, r.gl_calls, r.ms[0], r.ms[1],
                r.ms[2], r.ms[3], spread_text(r.ratio[0]).c_str(), spread_text(r.ratio[1]).c_str(),
                spread_text(r.ratio[2]).c_str(), spread_text(r.cpu).c_str());
  }
  close_render_window();
  return 0;
}
