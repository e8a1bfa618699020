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
// replay give GL the same values (feedback mode), and that the replay, the
// lists and the arrays leave the same colour and depth buffers as ours, each
// drawn from the state of a window just opened with the recorded start
// state (gl_state.h) in front, as stream_replay draws it; the pictures of
// ours are taken before any reference has drawn in this context. A form
// whose picture differs fails the bench. The lists and arrays forms draw the
// filled quads as triangles split as Mesa's immediate mode splits them
// (frame_replay.h): Mesa's display-list compiler splits a quad along the
// other diagonal than immediate mode does for most primitives, which shows on
// the non-planar quads of the animated surfaces.
//
// A fifth side, the clear-and-swap frame (glClear of the colour and depth
// buffers, the swap and glFinish in the same window), is the fixed cost of
// every frame here: beside every figure, so that where ours is mostly that
// cost, the ratio of what lies above it shows too.
//
// Every side runs in this one process on the program's heap settings
// (app/heap_settings.h), and the minor page faults per frame of each side
// are printed.
//
// A frame is cursor parked at (400, 300), the draw, the buffer swap and
// glFinish. The five sides are timed in alternating batches (the order
// rotating from round to round, each batch at least --frames frames and
// 50 ms of ours) so that machine noise falls on all alike;
// the figures are medians over the rounds of the time per frame, the ratios
// medians of the rounds' ratios with their quartiles.
//
// Run under an X server (it finds data/ and the recording copy itself):
//   xvfb-run -a -s "-screen 0 1024x768x24" build-bench/bench/frame_bench [--rounds=N] [--frames=N] [--only=1..6] [--dump=DIR]
// --dump=DIR writes each configuration's frame (N.calls), its start state
// (N.calls.state) and the copy's names with the held phase (N.calls.names)
// for stream_replay and process_bench. --calls=DIR makes the references of
// such a dump in place of the frame just recorded (a dump of another build,
// or a wrong one, fails the pictures' check). --check checks the pictures
// of every configuration and times nothing: it fails, naming every form that
// differs, if any does.
// With LP_NUM_THREADS=0 llvmpipe rasterizes in this thread, which makes the
// ratios steadier on a busy machine.
#include <GL/gl.h>
#include <dlfcn.h>
#include <sys/resource.h>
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

#include "app/heap_settings.h"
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
constexpr double kBatchSeconds = 0.05;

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
  ReplayFrame clear;  // the clear-and-swap frame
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

// The fewest pixels in which a form's picture differs from one of ours:
// Mesa does not always draw one stream to the same picture (where two
// surfaces meet at nearly equal depth, a few hundred pixels can come out
// differently from frame to frame for a while, whatever draws the stream),
// so the form's pictures are taken until one equals one of ours, up to
// kPicturePairs. *tries gets the pictures taken.
long picture_difference(const std::function<void()>& prepare, const ReplayFrame& form,
                        const std::vector<Buffers>& ours, int* tries) {
  long best = -1;
  *tries = 0;
  while (best != 0 && *tries < kPicturePairs) {
    ++*tries;
    prepare();
    replay_frame(form);
    const Buffers drawn = read_back_buffer();
    present();
    for (const Buffers& picture : ours) {
      const long diff = differing_pixels(picture, drawn);
      if (best < 0 || diff < best) best = diff;
    }
  }
  return best;
}

// Makes the references of one configuration from the frame of ours just
// recorded by the copy (or from a dump: dumped), and checks them against
// ours. Ours is drawn from the same state each time, with the timer of
// set_check_timer, so that it prints what the copy printed. The feedback of
// ours and of the replay must be equal, and the pictures of all three forms
// must equal ours: every form that fails adds its reason to *failures.
References make_references(const Configuration& c, const Recorder& recorder, const RealNames& names,
                           const ReplayFrame& fresh_window, const std::string& dump_path,
                           const std::string& dumped, std::vector<std::string>* failures) {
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
  if (!dumped.empty()) {
    recording = FrameRecording{};
    start = FrameRecording{};
    if (!read_dumped_frame(dumped, &recording, &start)) fail(c.name, "no dumped frame in " + dumped);
  }

  // Pictures of ours, taken before any reference has drawn in this context:
  // a reference that left out some of the state (the editor's projection,
  // say) would leave the context so for the next frame of ours too, and the
  // two would agree on a wrong picture. A few frames of ours are kept
  // (picture_difference).
  settle();
  std::vector<Buffers> ours_pictures;
  for (int f = 0; f < kOursPictures; ++f) {
    draw_ours();
    ours_pictures.push_back(read_back_buffer());
    present();
  }

  // Every form draws as stream_replay does: from the state of a window just
  // opened, set to the frame's start by the recorded state, then the frame.
  if (!make_replay(start, names, &refs.start, &error)) fail(c.name, error);
  auto prepare = [&fresh_window, &refs] {
    replay_frame(fresh_window);
    replay_frame(refs.start);
    park_cursor();
  };
  QuadSplits splits;
  if (!make_replay(recording, names, &refs.replay, &error)) fail(c.name, error);
  if (!matching_splits(recording, names, start.calls, prepare, kWidth, kHeight, &splits, &error)) fail(c.name, error);
  if (!make_cached(recording, names, start.calls, splits, &refs.cached, &refs.lists, &error)) fail(c.name, error);
  if (!make_arrays(recording, names, start.calls, splits, &refs.arrays, &error)) fail(c.name, error);
  refs.gl_calls = recording.calls.size();
  const std::vector<GlCall> clear_call = {
      {"glClear", {static_cast<double>(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)}}};
  if (!make_replay(FrameRecording{clear_call, recording.font_base, {recording.texture_ids[0], recording.texture_ids[1]}, ""},
                   names, &refs.clear, &error)) {
    fail(c.name, error);
  }
  const std::vector<GLfloat> replay_feedback = feedback_of([&refs] { replay_frame(refs.replay); });

  const char* form_names[3] = {"immediate", "lists", "arrays"};
  const ReplayFrame* forms[3] = {&refs.replay, &refs.cached, &refs.arrays};
  long diff[3];
  int tries[3];
  for (int f = 0; f < 3; ++f) diff[f] = picture_difference(prepare, *forms[f], ours_pictures, &tries[f]);
  settle();
  const bool feedback_equal = same_floats(ours_feedback, replay_feedback);
  const size_t along_1_3 = static_cast<size_t>(std::count(splits.begin(), splits.end(), true));
  std::printf("  %-26s %6zu GL calls, %zu lists, %7zu feedback values; replay: feedback %s; pixels differing from "
              "ours: immediate %ld (picture %d), lists %ld (picture %d), arrays %ld (picture %d); quads split "
              "along 1-3 in %zu of %zu primitives\n",
              c.name, refs.gl_calls, refs.lists.size(), ours_feedback.size(), feedback_equal ? "equal" : "DIFFERS",
              diff[0], tries[0], diff[1], tries[1], diff[2], tries[2], along_1_3, splits.size());
  std::fflush(stdout);
  if (ours_feedback.empty()) fail(c.name, "the frame does not fit the feedback buffer");
  if (!feedback_equal) failures->push_back(std::string(c.name) + ": immediate: the replay gives GL other values than ours");
  for (int f = 0; f < 3; ++f) {
    if (diff[f] != 0) {
      failures->push_back(std::string(c.name) + ": " + form_names[f] + ": another picture than ours (" +
                          std::to_string(diff[f]) + " pixels differ)");
    }
  }
  return refs;
}

double thread_cpu_seconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The minor page faults of this process so far, every thread.
double minor_faults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_minflt);
}

struct Samples {
  std::vector<double> wall;    // seconds per frame, one entry per batch
  std::vector<double> cpu;     // this thread's CPU seconds per frame
  std::vector<double> faults;  // the process's minor page faults per frame
};

void time_batch(const std::function<void()>& draw, int frames, Samples* samples) {
  drain_messages();
  const double faults_start = minor_faults();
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
  samples->faults.push_back((minor_faults() - faults_start) / frames);
}

// The sides, in the order of the timed rounds.
enum Side { OURS, REPLAY, LISTS, ARRAYS, CLEAR, SIDES };

struct Row {
  const char* name;
  size_t gl_calls;
  int batch;             // frames per batch
  double ms[SIDES];      // ms per frame, wall clock
  double faults[SIDES];  // minor page faults per frame
  RatioSpread ratio[3];  // ours / replay, lists, arrays, wall clock
  RatioSpread above[3];  // the same for the time above the clear-and-swap frame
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
  // The program's heap settings, for every side alike: this process draws
  // ours and all the references.
  use_program_heap_settings();
  const int rounds = int_option(argc, argv, "--rounds", 41);
  const int frames = int_option(argc, argv, "--frames", 4);
  // One configuration only, by its number in the table (for profiling).
  const int configuration_count = static_cast<int>(sizeof kConfigurations / sizeof kConfigurations[0]);
  const int only = std::min(int_option(argc, argv, "--only", 0), configuration_count);
  // Writes each configuration's recorded calls to DIR/<number>.calls, to
  // compare the streams of two builds of the program.
  const char* dump_dir = string_option(argc, argv, "--dump");
  // Makes the references from DIR/<number>.calls in place of the recording.
  const char* calls_dir = string_option(argc, argv, "--calls");
  bool check_only = false;
  for (int i = 1; i < argc; ++i) check_only = check_only || std::strcmp(argv[i], "--check") == 0;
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
  std::printf("GL renderer: %s; LP_NUM_THREADS=%s; every side on the program's heap settings\n",
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)), threads ? threads : "(unset)");
  if (check_only) {
    std::printf("pictures only, nothing timed; references checked against ours%s:\n",
                calls_dir ? (std::string(" (made from ") + calls_dir + ")").c_str() : "");
  } else {
    std::printf("%d rounds of a batch per side and configuration, each batch at least %d frames and %.0f ms of ours;\n"
                "references checked against ours:\n",
                rounds, frames, kBatchSeconds * 1e3);
  }

  // The cursor warp that update_camera makes in every viewer frame (and that
  // parks the cursor before every frame of all sides): a part of ours that
  // no reference repeats, so it shows in ours / replay.
  std::vector<double> warps;
  for (int i = 0; i < 201; ++i) {
    const auto start = std::chrono::steady_clock::now();
    park_cursor();
    warps.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::printf("platform_set_cursor(400, 300): %.1f us (median of %zu)\n", median(warps) * 1e6, warps.size());

  // What a window just opened leaves in the state that frames change: the
  // references' pictures are checked drawn from it, as stream_replay draws
  // them.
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
  std::vector<std::string> failures;
  for (const Configuration& c : kConfigurations) {
    if (only != 0 && &c != &kConfigurations[only - 1]) continue;
    c.set_up();
    const auto warm_up_start = std::chrono::steady_clock::now();
    for (int f = 0; f < kWarmUpFrames; ++f) {
      park_cursor();
      draw_viewer_frame();
      present();
    }
    // Batches of at least kBatchSeconds: a small frame (the modeler's is
    // little more than the clear and the swap) needs more of them for the
    // time above the clear-and-swap frame to stand out of the noise.
    const double warm_up_frame =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - warm_up_start).count() / kWarmUpFrames;
    const int batch = std::max(frames, static_cast<int>(std::ceil(kBatchSeconds / warm_up_frame)));
    const std::string number = std::to_string(&c - kConfigurations + 1);
    const std::string dump_path = dump_dir ? std::string(dump_dir) + "/" + number + ".calls" : std::string();
    const std::string dumped = calls_dir ? std::string(calls_dir) + "/" + number + ".calls" : std::string();
    std::vector<std::string> failed;
    References refs = make_references(c, recorder, names, fresh_window, dump_path, dumped, &failed);
    failures.insert(failures.end(), failed.begin(), failed.end());
    if (!failed.empty() && !check_only) break;
    if (check_only) {
      for (GLuint list : refs.lists) glDeleteLists(list, 1);
      animation_phase_held = false;
      continue;
    }

    // The phase is held (make_references), so every frame of ours draws the
    // picture the references draw.
    const std::function<void()> sides[SIDES] = {
        [] { draw_viewer_frame(); },
        [&refs] { replay_frame(refs.replay); },
        [&refs] { replay_frame(refs.cached); },
        [&refs] { replay_frame(refs.arrays); },
        [&refs] { replay_frame(refs.clear); },
    };
    Samples samples[SIDES];
    for (int r = 0; r < rounds; ++r) {
      for (int k = 0; k < SIDES; ++k) {
        const int side = (r + k) % SIDES;
        time_batch(sides[side], batch, &samples[side]);
      }
    }
    for (GLuint list : refs.lists) glDeleteLists(list, 1);
    animation_phase_held = false;
    Row row{c.name, refs.gl_calls, batch, {}, {}, {}, {}, ratio_spread(samples[OURS].cpu, samples[REPLAY].cpu)};
    for (int side = 0; side < SIDES; ++side) {
      row.ms[side] = median(samples[side].wall) * 1e3;
      row.faults[side] = median(samples[side].faults);
    }
    for (int side = REPLAY; side <= ARRAYS; ++side) {
      row.ratio[side - 1] = ratio_spread(samples[OURS].wall, samples[side].wall);
      row.above[side - 1] = above_floor_spread(samples[OURS].wall, samples[side].wall, samples[CLEAR].wall);
    }
    rows.push_back(row);
  }
  close_render_window();
  if (!failures.empty()) {
    for (const std::string& f : failures) std::fprintf(stderr, "frame_bench: %s\n", f.c_str());
    return 1;
  }
  if (check_only) {
    std::printf("every form draws the picture of ours\n");
    return 0;
  }

  std::printf("\nms per frame, medians over the rounds (wall clock); ratios: medians of the rounds' ratios with\n"
              "their quartiles (wall clock, and this thread's CPU time in the last column); lists and arrays:\n"
              "the same frame drawn as display lists and as vertex arrays, the best GL 1.1 paths; clear: the\n"
              "clear-and-swap frame in the same window, the fixed cost of every frame\n");
  std::printf("%-26s %8s %6s %8s %8s %8s %8s %8s %21s %21s %21s %21s\n", "configuration", "GL calls", "batch", "ours",
              "replay", "lists", "arrays", "clear", "ours/replay", "ours/lists", "ours/arrays", "cpu ours/replay");
  for (const Row& r : rows) {
    std::printf("%-26s %8zu %6d %8.3f %8.3f %8.3f %8.3f %8.3f %21s %21s %21s %21s\n", r.name, r.gl_calls, r.batch, r.ms[OURS],
                r.ms[REPLAY], r.ms[LISTS], r.ms[ARRAYS], r.ms[CLEAR], spread_text(r.ratio[0]).c_str(),
                spread_text(r.ratio[1]).c_str(), spread_text(r.ratio[2]).c_str(), spread_text(r.cpu).c_str());
  }
  std::printf("\nabove the clear-and-swap frame: ratios of (side - clear) in each round, median (quartiles);\n"
              "minor page faults per frame of each side (medians over the rounds)\n");
  std::printf("%-26s %8s %21s %21s %21s %8s %8s %8s %8s %8s\n", "configuration", "clear ms", "ours/replay",
              "ours/lists", "ours/arrays", "f. ours", "replay", "lists", "arrays", "clear");
  for (const Row& r : rows) {
    std::printf("%-26s %8.3f %21s %21s %21s %8.1f %8.1f %8.1f %8.1f %8.1f\n", r.name, r.ms[CLEAR],
                spread_text(r.above[0]).c_str(), spread_text(r.above[1]).c_str(), spread_text(r.above[2]).c_str(),
                r.faults[OURS], r.faults[REPLAY], r.faults[LISTS], r.faults[ARRAYS], r.faults[CLEAR]);
  }
  return 0;
}
