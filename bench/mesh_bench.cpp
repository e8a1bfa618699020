// The mesh builders into real Mesa, each against its floor: the same GL call
// stream, recorded once by a second copy of the builders (see
// bench/CMakeLists.txt and gl_recorder.h) and replayed from memory. Both
// sides draw into a hidden window of the real platform layer with the
// viewer's fixed state plus lighting, and end every iteration with glFinish.
// The table at the end gives build / floor per case, from the medians of
// wall-clock time (glFinish waits for Mesa's rasterizer threads) and, for
// reference, of this thread's CPU time.
//
// Run under an X server:
//   xvfb-run -a -s "-screen 0 1024x768x24" <build>/bench/mesh_bench
// With LP_NUM_THREADS=0 llvmpipe rasterizes in this thread, which takes the
// scheduling of its worker threads out of the figures (steadier ratios on a
// busy machine; the floor then includes the rasterization, as CPU time).
#include <GL/gl.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/gl_recorder.h"
#include "platform/platform.h"
#include "render/frame_timer.h"
#include "surface/mesh.h"
#include "surface/profile.h"
#include "viewer/viewer_frame.h"

namespace {

constexpr int kRows = 20;
constexpr int kSegments = 40;
constexpr float kPhase = 1.0f;  // every iteration starts from it: identical streams

struct Case {
  const char* name;
  int kind;
  int points;  // kind 9 control points
};
const Case kCases[] = {
    {"kind1", 1, 0}, {"kind2", 2, 0}, {"kind3", 3, 0}, {"kind4", 4, 0},
    {"kind5", 5, 0}, {"kind6", 6, 0}, {"kind7", 7, 0}, {"kind8", 8, 0},
    {"kind9/3pts", 9, 3}, {"kind9/20pts", 9, 20}, {"kind9/100pts", 9, 100},
};

using Builder = void (*)(int, int);
struct BuilderPair {
  const char* name;
  Builder production;
  Builder recorded;
};
const BuilderPair kBuilders[] = {
    {"faceted", draw_faceted_surface, recorded_draw_faceted_surface},
    {"smooth", draw_smooth_surface, recorded_draw_smooth_surface},
};

// The profile of a case; animated, as the viewer starts.
void prepare(const Case& c) {
  surface_kind = c.kind;
  animation_on = true;
  frames_per_second = 60.0f;
  animation_phase = kPhase;
  delete[] profile_points;
  profile_points = nullptr;
  profile_point_count = 0;
  if (c.kind == 9) {
    profile_points = new Vec3f[c.points];
    for (int i = 0; i < c.points; ++i) {
      const float s = static_cast<float>(i) / static_cast<float>(c.points - 1);
      profile_points[i] = Vec3f{s, 0.2f + 0.8f * std::sin(3.1415927f * s), 0.0f};
    }
    profile_point_count = c.points;
  }
}

std::vector<RecordedCall> record(const Case& c, Builder recorded) {
  prepare(c);
  recorded_calls.clear();
  glPushMatrix();
  recorded(kRows, kSegments);
  glPopMatrix();
  return recorded_calls;
}

// The floor's stream: the kind 5 turn (made by profile_point, outside the
// recorded builders) and the builder's own calls.
void replay_surface(const Case& c, const std::vector<RecordedCall>& stream) {
  glPushMatrix();
  if (c.kind == 5) glRotatef(-90.0f, 0.0f, 1.0f, 0.0f);
  replay(stream);
  glPopMatrix();
}

void build_surface(Builder production) {
  glPushMatrix();
  production(kRows, kSegments);
  glPopMatrix();
}

// What GL makes of a draw in feedback mode (window positions, lit colours,
// texture coordinates): equal buffers mean the replay feeds GL the same.
std::vector<GLfloat> feedback_of(void (*draw)(const void*), const void* context) {
  std::vector<GLfloat> buffer(1 << 18);
  glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
  glRenderMode(GL_FEEDBACK);
  draw(context);
  const GLint size = glRenderMode(GL_RENDER);
  buffer.resize(size < 0 ? 0 : static_cast<size_t>(size));
  return buffer;
}

struct Check {
  const Case* c;
  const BuilderPair* b;
  const std::vector<RecordedCall>* stream;
};

bool replay_matches(const Case& c, const BuilderPair& b) {
  const std::vector<RecordedCall> stream = record(c, b.recorded);
  Check check{&c, &b, &stream};
  prepare(c);
  const std::vector<GLfloat> built = feedback_of(
      [](const void* p) { build_surface(static_cast<const Check*>(p)->b->production); }, &check);
  const std::vector<GLfloat> replayed = feedback_of(
      [](const void* p) {
        const Check* k = static_cast<const Check*>(p);
        replay_surface(*k->c, *k->stream);
      },
      &check);
  return !built.empty() && built.size() == replayed.size() &&
         std::memcmp(built.data(), replayed.data(), built.size() * sizeof(GLfloat)) == 0;
}

void bm_build(benchmark::State& state, const Case* c, const BuilderPair* b) {
  prepare(*c);
  for (auto _ : state) {
    animation_phase = kPhase;
    build_surface(b->production);
    glFinish();
  }
}

void bm_floor(benchmark::State& state, const Case* c, const BuilderPair* b) {
  const std::vector<RecordedCall> stream = record(*c, b->recorded);
  prepare(*c);
  for (auto _ : state) {
    animation_phase = kPhase;
    replay_surface(*c, stream);
    glFinish();
  }
  state.counters["gl_calls"] = static_cast<double>(stream.size());
}

// The console output, and the medians kept for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> real_ns;
  std::map<std::string, double> cpu_ns;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      const std::string name = r.run_name.function_name;
      real_ns[name] = r.GetAdjustedRealTime() * to_ns(r.time_unit);
      cpu_ns[name] = r.GetAdjustedCPUTime() * to_ns(r.time_unit);
    }
  }

 private:
  static double to_ns(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kSecond: return 1e9;
      case benchmark::kMillisecond: return 1e6;
      case benchmark::kMicrosecond: return 1e3;
      default: return 1.0;
    }
  }
};

bool open_gl_window(int* width, int* height) {
  const WindowOpened opened = platform_open_window(WindowRequest{"Spindora mesh benchmark", 800, 600, 16, false});
  platform_window_size(width, height);
  return opened.failed == WindowStep::none;
}

// The viewer's fixed state (textured, depth-tested, smooth-shaded, one
// directional light, one material), with lighting on so the normals count.
void set_viewer_state(int width, int height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45.0, static_cast<double>(width) / (height > 0 ? height : 1), 0.1, 100.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();

  std::vector<unsigned char> texels(256 * 128 * 3);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 256; ++x)
      for (int c = 0; c < 3; ++c) texels[(y * 256 + x) * 3 + c] = ((x / 16 + y / 16) % 2) ? 220 : 40;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, 3, 256, 128, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glEnable(GL_TEXTURE_2D);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  const GLfloat no_ambient[] = {0.0f, 0.0f, 0.0f, 1.0f};
  const GLfloat white_light[] = {1.0f, 1.0f, 1.0f, 1.0f};
  const GLfloat light_direction[] = {0.0f, 0.0f, 1.0f, 0.0f};
  const GLfloat material_colour[] = {0.8f, 0.8f, 0.8f, 1.0f};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, no_ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, white_light);
  glLightfv(GL_LIGHT0, GL_POSITION, light_direction);
  glEnable(GL_LIGHT0);
  glEnable(GL_LIGHTING);
  glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, material_colour);
  // The camera at its start position, (0, 0, 20), looking down -z.
  glTranslatef(0.0f, 0.0f, -20.0f);
}

}  // namespace

int main(int argc, char** argv) {
  int width = 0, height = 0;
  if (!open_gl_window(&width, &height)) {
    std::fprintf(stderr, "mesh_bench: no GL window (is there an X server? try xvfb-run)\n");
    return 1;
  }
  set_viewer_state(width, height);
  std::printf("GL renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

  bool all_match = true;
  for (const BuilderPair& b : kBuilders)
    for (const Case& c : kCases)
      if (!replay_matches(c, b)) {
        std::fprintf(stderr, "mesh_bench: %s %s: the replayed stream differs from the builder's\n", b.name, c.name);
        all_match = false;
      }
  if (!all_match) return 1;
  std::printf("feedback check: every replayed stream gives GL exactly what its builder gives\n");

  for (const BuilderPair& b : kBuilders)
    for (const Case& c : kCases) {
      const std::string base = std::string(b.name) + "/" + c.name;
      benchmark::RegisterBenchmark((base + "/build").c_str(), bm_build, &c, &b)
          ->Unit(benchmark::kMicrosecond)->UseRealTime();
      benchmark::RegisterBenchmark((base + "/floor").c_str(), bm_floor, &c, &b)
          ->Unit(benchmark::kMicrosecond)->UseRealTime();
    }
  // Each figure is the median of repetitions taken in random order across
  // all benchmarks, so drift on a shared machine falls on both sides of a
  // ratio alike. Flags given on the command line come later and win.
  std::vector<char*> args(argv, argv + argc);
  char repetitions[] = "--benchmark_repetitions=10";
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  char aggregates[] = "--benchmark_report_aggregates_only=true";
  char min_time[] = "--benchmark_min_time=0.1";
  args.insert(args.begin() + 1, {repetitions, interleave, aggregates, min_time});
  int arg_count = static_cast<int>(args.size());
  benchmark::Initialize(&arg_count, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\n%-22s %12s %12s %8s %8s\n", "case", "build us", "floor us", "ratio", "cpu ratio");
  for (const BuilderPair& b : kBuilders)
    for (const Case& c : kCases) {
      const std::string base = std::string(b.name) + "/" + c.name;
      if (!reporter.real_ns.count(base + "/build") || !reporter.real_ns.count(base + "/floor")) continue;
      const double build = reporter.real_ns[base + "/build"], floor = reporter.real_ns[base + "/floor"];
      std::printf("%-22s %12.2f %12.2f %8.3f %8.3f\n", base.c_str(), build / 1e3, floor / 1e3, build / floor,
                  reporter.cpu_ns[base + "/build"] / reporter.cpu_ns[base + "/floor"]);
    }
  benchmark::Shutdown();
  delete[] profile_points;
  profile_points = nullptr;
  profile_point_count = 0;
  return 0;
}
