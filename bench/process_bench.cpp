// Whole-process frames: the real spindora binary, each side on a private
// Xvfb of its own, put into each configuration of frame_bench by real key
// and mouse events (XTest, through the end-to-end harness), and timed by the
// preloaded frame counter, which stores the wall-clock and the process's CPU
// time (every thread, user and system: the GL driver's rasterizer threads
// and the kernel's page faults included) at each frame's glClear.
//
// Sides of each configuration:
//   ours          the program as shipped (its heap settings on), its
//                 animation held at the phase of the recorded frame
//                 (SPINDORA_HOLD_PHASE), so that every frame draws the
//                 recorded picture;
//   default heap  the same binary with SPINDORA_DEFAULT_HEAP=1;
//   replay        stream_replay drawing the configuration's GL calls as
//                 frame_bench recorded them (--calls=DIR, from
//                 frame_bench --dump=DIR) from the recorded start state, a
//                 separate process on the program's heap settings;
//   lists, arrays the same frame drawn by stream_replay as display lists
//                 and as vertex arrays: the best GL 1.1 paths, the floor
//                 below immediate mode;
//   clear         stream_replay clearing its window and swapping, nothing
//                 drawn: the fixed cost of every frame, beside every figure
//                 (and the ratios of what lies above it).
// Before the rounds, a screenshot of each side but the clear (the
// frame-rate text masked) is compared with ours: the bench fails, naming
// every side whose picture differs. The minor page faults of every side are
// printed. --check compares the pictures of every configuration, times
// nothing, and fails at the end if any side differed.
// And the price of long curves: the modeler and surface 9 at 500 control
// points against 130; the choice of heap: the gallery on glibc's default
// heap, on the shipped thresholds, on other threshold pairs (set through
// GLIBC_TUNABLES, which glibc applies exactly as mallopt does) and on the
// other allocators Debian packages (preloaded); and a soak: resident memory
// of the shipped program and of the default heap over a few thousand frames
// of the gallery and of every animated surface.
//
// All processes of a table are started and set up first, then stopped
// (SIGSTOP); each round lets one side run at a time (SIGCONT) for a batch of
// frames, in an order that rotates from round to round, so that the noise
// of a shared machine falls on all sides alike. Figures are medians over
// the rounds; ratios are medians of the rounds' ratios; every table prints
// the minor page faults per frame of each of its sides (f.).
//   process_bench --calls=DIR [--rounds=N] [--frames=N] [--only=1..10] [--check]
// (--only: one table row, by number: 1..6 the configurations, 7 and 8 the
// long curves, 9 the heap table, 10 the soak.)
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_curves.h"
#include "bench/medians.h"
#include "tests/e2e/harness.h"

namespace {

using SetUp = std::function<void(XServer&, App&)>;

struct Side {
  std::string label;
  std::string program;  // spindora or stream_replay
  std::map<std::string, std::string> env;
  SetUp set_up;  // only for spindora: from the first frame to the configuration
};

struct Running {
  std::string label;
  std::unique_ptr<XServer> x;
  std::unique_ptr<App> app;
  std::vector<double> wall, cpu;  // seconds per frame, one entry per batch
  std::vector<double> faults;     // minor page faults per frame, per batch
};

// Thrown on a failure, so that the processes and servers of the table are
// taken down on the way out.
struct Failure {
  std::string what;
};
[[noreturn]] void fail(const std::string& what) { throw Failure{what}; }

// A left click in the modeler at window point (x, y): the window sits at the
// origin of its screen (no window manager).
void click_at(XServer& x, App& app, int px, int py) {
  x.move_pointer(px, py);
  press_button(x, app, 1);
}

// The modeler with a Bezier curve of count control points: count - 1 clicks
// on the wave of bench_curves.h, the last point following the pointer.
SetUp modeler_with(int count) {
  return [count](XServer& x, App& app) {
    enter_modeler(x, app);
    for (int i = 0; i + 1 < count; ++i) {
      const WindowPoint p = modeler_wave_point(i, count);
      click_at(x, app, p.x, p.y);
    }
    const WindowPoint last = modeler_wave_point(count - 1, count);
    x.move_pointer(last.x, last.y);
  };
}

// Surface 9 alone over a profile of count points (bench_curves.h): the curve
// clicked in the modeler (the last point at the pointer), finished with K,
// then keypad + nine times from the gallery.
SetUp surface_9_with(int count) {
  return [count](XServer& x, App& app) {
    enter_modeler(x, app);
    for (int i = 0; i + 1 < count; ++i) {
      const WindowPoint p = surface_9_point(i, count);
      click_at(x, app, p.x, p.y);
    }
    const WindowPoint last = surface_9_point(count - 1, count);
    x.move_pointer(last.x, last.y);
    press(x, app, "k");
    for (int i = 0; i < 9; ++i) press(x, app, "KP_Add");
  };
}

SetUp keys_pressed(std::vector<std::string> keysyms) {
  return [keysyms](XServer& x, App& app) {
    for (const std::string& k : keysyms) press(x, app, k);
  };
}

void start(const Side& side, Running* r, int warm_up_frames) {
  r->label = side.label;
  r->x = std::make_unique<XServer>();
  if (!r->x->ok()) fail(side.label + ": no Xvfb (it did not start, or gave no display within its deadline)");
  r->app = std::make_unique<App>(r->x->name(), source_dir(), side.env, side.program);
  if (side.set_up) {
    if (!start_windowed(*r->x, *r->app)) fail(side.label + ": no window\n" + r->app->output());
    side.set_up(*r->x, *r->app);
  } else if (!r->x->wait_for_window("Spindora replay") ||
             // The frame counter counts glClear calls, and the lists and
             // arrays forms draw the frame a few times to find their quads'
             // splits before their first frame: the first swap ends that.
             !wait_until([&r] { return r->app->presents() > 0 || !r->app->running(); }, 120) ||
             r->app->presents() == 0) {
    fail(side.label + ": no window or no frame presented within the deadline\n" + r->app->output());
  }
  if (!r->app->wait_frames(static_cast<uint64_t>(warm_up_frames))) {
    fail(side.label + ": no frames within the deadline\n" + r->app->output());
  }
  kill(r->app->pid(), SIGSTOP);
}

// The minor page faults of the whole process so far, every thread: the
// tenth field of /proc/PID/stat, counted from the end of the command name.
double minor_faults(pid_t pid) {
  FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (!f) return 0;
  char text[1024] = {};
  const size_t n = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  text[n] = 0;
  const char* p = std::strrchr(text, ')');
  double faults = 0;
  if (p) std::sscanf(p + 1, " %*c %*d %*d %*d %*d %*d %*u %lf", &faults);
  return faults;
}

void batch(Running* r, int frames) {
  kill(r->app->pid(), SIGCONT);
  r->app->wait_frames(2);
  const App::FrameTimes a = r->app->frame_times();
  const double faults_before = minor_faults(r->app->pid());
  if (!r->app->wait_frames(static_cast<uint64_t>(frames))) {
    fail(r->label + ": frames stopped coming (exit code " + std::to_string(r->app->exit_code()) + ", signal " +
         std::to_string(r->app->exit_signal()) + ")\n" + r->app->output());
  }
  const App::FrameTimes b = r->app->frame_times();
  const double faults_after = minor_faults(r->app->pid());
  kill(r->app->pid(), SIGSTOP);
  const double n = static_cast<double>(b.frames - a.frames);
  r->wall.push_back((b.wall - a.wall) / n);
  r->cpu.push_back((b.cpu - a.cpu) / n);
  r->faults.push_back((faults_after - faults_before) / n);
}

// Starts every side, each stopped after its warm-up frames.
std::vector<Running> start_all(const std::vector<Side>& sides) {
  std::vector<Running> running(sides.size());
  for (size_t i = 0; i < sides.size(); ++i) start(sides[i], &running[i], 50);
  return running;
}

// Runs the sides side by side: one batch of each per round.
void run_rounds(std::vector<Running>& running, int rounds, int frames) {
  for (int r = 0; r < rounds; ++r) {
    for (size_t k = 0; k < running.size(); ++k) batch(&running[(r + k) % running.size()], frames);
  }
}

std::vector<Running> measure(const std::vector<Side>& sides, int rounds, int frames) {
  std::vector<Running> running = start_all(sides);
  run_rounds(running, rounds, frames);
  return running;
}

// The 800 x 600 window at its screen's origin (no window manager), with the
// frame-rate text (the top row of glyphs, from the left edge to x = mask_width)
// painted black: it shows each process's own rate.
Screenshot window_picture(Running& r, int mask_width) {
  Screenshot shot = r.x->screenshot(0, 0, 800, 600);
  for (int y = 0; y < 16 && y < shot.height; ++y) {
    for (int x = 0; x < mask_width && x < shot.width; ++x) {
      const size_t at = (static_cast<size_t>(y) * shot.width + x) * 3;
      shot.rgb[at] = shot.rgb[at + 1] = shot.rgb[at + 2] = 0;
    }
  }
  return shot;
}

// Lets a stopped side draw a few frames more and stops it again.
void draw_a_few(Running& r) {
  kill(r.app->pid(), SIGCONT);
  r.app->wait_frames(3);
  kill(r.app->pid(), SIGSTOP);
}

// Pixels in which side b's picture differs from side a's, the smallest over a
// few tries (Mesa can draw a few hundred pixels of one stream differently
// from frame to frame for a while, where surfaces meet at nearly equal depth);
// 0 as soon as two agree. *tries gets the tries made.
long picture_difference(Running& a, Running& b, int mask_width, int* tries) {
  long best = -1;
  for (*tries = 1;; ++*tries) {
    const long diff = window_picture(a, mask_width).differing(window_picture(b, mask_width), 0);
    if (best < 0 || diff < best) best = diff;
    if (best == 0 || *tries == 5) return best;
    draw_a_few(a);
    draw_a_few(b);
  }
}

// The dump's held phase: the fourth word of N.calls.names, as written.
std::string held_phase(const std::string& calls) {
  std::ifstream names(calls + ".names");
  std::string word;
  for (int i = 0; i < 4 && names >> word; ++i) {
  }
  if (word.empty() || word.compare(0, 2, "0x") != 0) fail(calls + ".names holds no phase (dump it again with frame_bench --dump)");
  return word;
}

struct Goal {
  std::string what;
  double value, limit;
};

int int_option(int argc, char** argv, const char* name, int fallback) {
  const size_t n = std::strlen(name);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=') return std::max(1, std::atoi(argv[i] + n + 1));
  }
  return fallback;
}

// The heap settings measured against each other: glibc's thresholds as
// GLIBC_TUNABLES on the default heap (the program's own mallopt stays off),
// or another allocator preloaded before the frame counter.
struct HeapChoice {
  std::string label;
  std::map<std::string, std::string> env;
};

std::vector<HeapChoice> heap_choices() {
  std::vector<HeapChoice> choices = {{"glibc defaults", {{"SPINDORA_DEFAULT_HEAP", "1"}}}, {"shipped (mallopt)", {}}};
  const std::pair<const char*, const char*> thresholds[] = {
      {"256 KiB", "262144"}, {"1 MiB", "1048576"}, {"32 MiB", "33554432"}};
  const std::pair<const char*, const char*> trims[] = {
      {"8 MiB", "8388608"}, {"32 MiB", "33554432"}, {"256 MiB", "268435456"}};
  for (const auto& mmap : thresholds) {
    for (const auto& trim : trims) {
      // A trim threshold below the mmap threshold would hand back what the
      // larger threshold keeps in the heap.
      if (std::strtoll(trim.second, nullptr, 10) < std::strtoll(mmap.second, nullptr, 10)) continue;
      choices.push_back({std::string("mmap ") + mmap.first + ", trim " + trim.first,
                         {{"SPINDORA_DEFAULT_HEAP", "1"},
                          {"GLIBC_TUNABLES", std::string("glibc.malloc.mmap_threshold=") + mmap.second +
                                                 ":glibc.malloc.trim_threshold=" + trim.second}}});
    }
  }
  for (const char* allocator : {"libjemalloc.so.2", "libtcmalloc_minimal.so.4", "libmimalloc.so.2"}) {
    choices.push_back({allocator,
                       {{"SPINDORA_DEFAULT_HEAP", "1"},
                        {"LD_PRELOAD", std::string(allocator) + " " + SPINDORA_FRAME_COUNTER_LIB}}});
  }
  return choices;
}

// Whether the dynamic loader can find a library by its name (an allocator
// that is not installed would otherwise only show as a process that never
// draws).
bool library_found(const std::string& name) {
  const std::string command = "/sbin/ldconfig -p | grep -q '" + name + " '";
  return std::system(command.c_str()) == 0;
}

// Shows one surface kind (0 the gallery) and lets it draw frames.
void show(Running& r, const std::string& key, int frames) {
  press(*r.x, *r.app, key);
  if (!r.app->wait_frames(static_cast<uint64_t>(frames), 600)) fail("the soak's frames stopped coming");
}

}  // namespace

int run(int argc, char** argv) {
  const char* calls = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--calls=", 8) == 0) calls = argv[i] + 8;
  }
  if (!calls) fail("usage: process_bench --calls=DIR [--rounds=N] [--frames=N] (DIR from frame_bench --dump=DIR)");
  const int rounds = int_option(argc, argv, "--rounds", 7);
  const int frames = int_option(argc, argv, "--frames", 100);
  const int only = int_option(argc, argv, "--only", 0);
  bool check_only = false;
  for (int i = 1; i < argc; ++i) check_only = check_only || std::strcmp(argv[i], "--check") == 0;
  const char* threads = std::getenv("LP_NUM_THREADS");
  std::printf("the real program, each side in its own process on its own Xvfb; LP_NUM_THREADS=%s;\n"
              "%d rounds of %d frames per side; ms per frame, medians; ratios: medians of the rounds' ratios;\n"
              "faults: minor page faults per frame (medians)\n\n",
              threads ? threads : "(unset)", rounds, frames);

  struct Configuration {
    const char* name;
    SetUp set_up;
    // Of the frame-rate text: seven glyphs (the recorded frame's "1.e-005",
    // 11 pixels apart and 16 wide), which covers the first glyph and a half
    // of surface 9's name; in the modeler, up to its curve type.
    int mask_width;
  };
  const Configuration configurations[] = {
      {"gallery", keys_pressed({}), 82},
      {"gallery lit", keys_pressed({"l"}), 82},
      {"gallery wire-frame", keys_pressed({"p"}), 82},
      {"gallery faceted", keys_pressed({"v"}), 82},
      {"surface 9, 20 points", surface_9_with(20), 82},
      {"modeler, 31-point Bezier", modeler_with(31), 110},
  };
  std::vector<Goal> goals;
  int number = 0;
  if (only == 0 || only <= 6) {
    std::printf("sides: ours (held at the dump's phase), the same on glibc's default heap, and stream_replay on\n"
                "the program's heap settings drawing the dumped frame as recorded (replay), as display lists\n"
                "(lists), as vertex arrays (arrays), and a clear-and-swap frame (clear); ratios: median\n"
                "(quartiles) of the rounds' ratios. Every picture but the clear's must equal ours (frame-rate\n"
                "text masked), or the bench fails.\n");
  }
  std::vector<std::string> failures;
  for (const Configuration& c : configurations) {
    ++number;
    if (only != 0 && only != number) continue;
    const std::string dump = std::string(calls) + "/" + std::to_string(number) + ".calls";
    const std::map<std::string, std::string> held = {{"SPINDORA_HOLD_PHASE", held_phase(dump)}};
    std::map<std::string, std::string> held_default_heap = held;
    held_default_heap["SPINDORA_DEFAULT_HEAP"] = "1";
    auto replay = [&dump](const char* form) {
      return Side{form, STREAM_REPLAY, {{"SPINDORA_REPLAY_CALLS", dump}, {"SPINDORA_REPLAY_FORM", form}}, nullptr};
    };
    enum { OURS, DEFAULT_HEAP, IMMEDIATE, LISTS, ARRAYS, CLEAR };
    std::vector<Side> sides = {
        {"ours", spindora_binary(), held, c.set_up},
        {"default heap", spindora_binary(), held_default_heap, c.set_up},
        replay("immediate"),
        replay("lists"),
        replay("arrays"),
    };
    if (!check_only) sides.push_back(replay("clear"));
    std::vector<Running> r = start_all(sides);
    long differ[ARRAYS + 1] = {0, 0, 0, 0, 0};
    int tries[ARRAYS + 1] = {0, 0, 0, 0, 0};
    for (int i = DEFAULT_HEAP; i <= ARRAYS; ++i) differ[i] = picture_difference(r[0], r[i], c.mask_width, &tries[i]);
    std::printf("\n%s: pixels differing from ours: default heap %ld (try %d), immediate %ld (try %d), lists %ld "
                "(try %d), arrays %ld (try %d)\n",
                c.name, differ[DEFAULT_HEAP], tries[DEFAULT_HEAP], differ[IMMEDIATE], tries[IMMEDIATE], differ[LISTS],
                tries[LISTS], differ[ARRAYS], tries[ARRAYS]);
    std::fflush(stdout);
    std::vector<std::string> failed;
    for (int i = DEFAULT_HEAP; i <= ARRAYS; ++i) {
      if (differ[i] == 0) continue;
      const std::string base = std::string(calls) + "/" + std::to_string(number);
      std::string file = sides[i].label;
      std::replace(file.begin(), file.end(), ' ', '-');
      window_picture(r[0], c.mask_width).save_ppm(base + ".ours.ppm");
      window_picture(r[i], c.mask_width).save_ppm(base + "." + file + ".ppm");
      failed.push_back(std::string(c.name) + ": " + sides[i].label + ": another picture than the program (" +
                       std::to_string(differ[i]) + " pixels differ; " + base + ".ours.ppm and ." + file + ".ppm)");
    }
    failures.insert(failures.end(), failed.begin(), failed.end());
    if (!failed.empty() && !check_only) break;
    if (check_only) continue;
    run_rounds(r, rounds, frames);
    const RatioSpread to_replay = ratio_spread(r[OURS].wall, r[IMMEDIATE].wall);
    const RatioSpread to_default = ratio_spread(r[OURS].wall, r[DEFAULT_HEAP].wall);
    std::printf("  ms per frame: ours %.3f, default heap %.3f, replay %.3f, lists %.3f, arrays %.3f, clear %.3f\n",
                median(r[OURS].wall) * 1e3, median(r[DEFAULT_HEAP].wall) * 1e3, median(r[IMMEDIATE].wall) * 1e3,
                median(r[LISTS].wall) * 1e3, median(r[ARRAYS].wall) * 1e3, median(r[CLEAR].wall) * 1e3);
    std::printf("  ours/replay %s, ours/lists %s, ours/arrays %s, ours/default heap %s\n",
                spread_text(to_replay).c_str(), spread_text(ratio_spread(r[OURS].wall, r[LISTS].wall)).c_str(),
                spread_text(ratio_spread(r[OURS].wall, r[ARRAYS].wall)).c_str(), spread_text(to_default).c_str());
    std::printf("  above the clear: ours/replay %s, ours/lists %s, ours/arrays %s\n",
                spread_text(above_floor_spread(r[OURS].wall, r[IMMEDIATE].wall, r[CLEAR].wall)).c_str(),
                spread_text(above_floor_spread(r[OURS].wall, r[LISTS].wall, r[CLEAR].wall)).c_str(),
                spread_text(above_floor_spread(r[OURS].wall, r[ARRAYS].wall, r[CLEAR].wall)).c_str());
    std::printf("  replay/lists %s, replay/arrays %s (immediate mode against the best GL 1.1 paths)\n",
                spread_text(ratio_spread(r[IMMEDIATE].wall, r[LISTS].wall)).c_str(),
                spread_text(ratio_spread(r[IMMEDIATE].wall, r[ARRAYS].wall)).c_str());
    std::printf("  CPU time (every thread): ours/replay %s, ours/default heap %s\n",
                spread_text(ratio_spread(r[OURS].cpu, r[IMMEDIATE].cpu)).c_str(),
                spread_text(ratio_spread(r[OURS].cpu, r[DEFAULT_HEAP].cpu)).c_str());
    std::printf("  minor page faults per frame: ours %.1f, default heap %.1f, replay %.1f, lists %.1f, arrays %.1f, "
                "clear %.1f\n",
                median(r[OURS].faults), median(r[DEFAULT_HEAP].faults), median(r[IMMEDIATE].faults),
                median(r[LISTS].faults), median(r[ARRAYS].faults), median(r[CLEAR].faults));
    std::fflush(stdout);
    // The goals are set for the gallery's configurations; the single
    // surface and the modeler, whose frames hand little back to the
    // system, are shown for comparison.
    if (std::strncmp(c.name, "gallery", 7) == 0) {
      goals.push_back({std::string(c.name) + ": ours / replay", to_replay.median, 0.90});
      goals.push_back({std::string(c.name) + ": ours / default heap", to_default.median, 0.90});
    }
  }
  if (!failures.empty()) {
    for (size_t i = 0; i + 1 < failures.size(); ++i) std::fprintf(stderr, "process_bench: %s\n", failures[i].c_str());
    fail(failures.back());
  }
  if (check_only) {
    std::printf("\nevery side draws the picture of ours\n");
    return 0;
  }

  if (only == 0 || only == 7 || only == 8) {
    std::printf("\n%-26s %8s %8s %21s %21s %8s %8s\n", "long curves", "130 pts", "500 pts", "500/130 (quartiles)",
                "cpu 500/130", "f. 130", "f. 500");
  }
  const std::pair<const char*, std::function<SetUp(int)>> scalings[] = {{"modeler", modeler_with},
                                                                         {"surface 9", surface_9_with}};
  for (const auto& s : scalings) {
    ++number;
    if (only != 0 && only != number) continue;
    const std::vector<Side> sides = {{"130 points", spindora_binary(), {}, s.second(130)},
                                     {"500 points", spindora_binary(), {}, s.second(500)}};
    const std::vector<Running> r = measure(sides, rounds, frames);
    const RatioSpread ratio = ratio_spread(r[1].wall, r[0].wall);
    std::printf("%-26s %8.3f %8.3f %21s %21s %8.1f %8.1f\n", s.first, median(r[0].wall) * 1e3,
                median(r[1].wall) * 1e3, spread_text(ratio).c_str(), spread_text(ratio_spread(r[1].cpu, r[0].cpu)).c_str(),
                median(r[0].faults), median(r[1].faults));
    std::fflush(stdout);
    goals.push_back({std::string(s.first) + ": 500 points / 130 points", ratio.median, 2.0});
  }

  // The heap tables: the gallery and its wire-frame form (the most vertex
  // data per frame), every choice side by side in one run.
  ++number;
  if (only == 0 || only == number) {
    for (const Configuration& c : {configurations[0], configurations[2]}) {
      std::printf("\n%-32s %8s %21s %21s %8s\n", (std::string("heap, ") + c.name).c_str(), "ms",
                  "/glibc def (quartiles)", "cpu /def", "faults");
      std::vector<Side> sides;
      for (const HeapChoice& h : heap_choices()) {
        const auto preload = h.env.find("LD_PRELOAD");
        if (preload != h.env.end() && !library_found(preload->second.substr(0, preload->second.find(' ')))) {
          fail(h.label + " is not installed (scripts/ensure_packages.sh bench installs it)");
        }
        sides.push_back({h.label, spindora_binary(), h.env, c.set_up});
      }
      const std::vector<Running> r = measure(sides, rounds, frames);
      for (size_t i = 0; i < sides.size(); ++i) {
        std::printf("%-32s %8.3f %21s %21s %8.1f\n", sides[i].label.c_str(), median(r[i].wall) * 1e3,
                    spread_text(ratio_spread(r[i].wall, r[0].wall)).c_str(),
                    spread_text(ratio_spread(r[i].cpu, r[0].cpu)).c_str(), median(r[i].faults));
      }
      std::fflush(stdout);
    }
  }

  // The soak: resident memory after the first frames, after one pass over
  // the gallery and every animated surface (the GL driver has then built its
  // code and caches for each kind of drawing), and after several more.
  ++number;
  if (only == 0 || only == number) {
    constexpr int passes = 4;
    std::printf("\n%-26s %10s %10s %10s %8s %9s   (KiB; %d passes of 1000 gallery frames and 200 of each surface)\n",
                "soak, resident memory", "start", "1st pass", "end", "frames", "end/1st", passes);
    const std::vector<Side> sides = {{"ours", spindora_binary(), {}, keys_pressed({})},
                                     {"default heap", spindora_binary(), {{"SPINDORA_DEFAULT_HEAP", "1"}},
                                      keys_pressed({})}};
    std::vector<long> end(sides.size());
    for (size_t i = 0; i < sides.size(); ++i) {
      Running r;
      start(sides[i], &r, 50);
      kill(r.app->pid(), SIGCONT);
      const long at_start = r.app->resident_kib();
      long after_first = 0;
      for (int pass = 0; pass < passes; ++pass) {
        show(r, "0", 1000);
        for (const char* kind : {"1", "2", "3", "4", "5", "6", "7", "8", "9"}) show(r, kind, 200);
        if (pass == 0) after_first = r.app->resident_kib();
      }
      end[i] = r.app->resident_kib();
      std::printf("%-26s %10ld %10ld %10ld %8llu %9.3f\n", sides[i].label.c_str(), at_start, after_first, end[i],
                  static_cast<unsigned long long>(r.app->frames()), static_cast<double>(end[i]) / after_first);
      std::fflush(stdout);
      goals.push_back({"soak: " + sides[i].label + ", end / 1st pass", static_cast<double>(end[i]) / after_first, 1.10});
    }
    goals.push_back({"soak: ours / default heap at the end", static_cast<double>(end[0]) / end[1], 1.10});
  }

  std::printf("\ngoals:\n");
  for (const Goal& g : goals) {
    std::printf("  %-48s %6.3f  (goal <= %.2f) %s\n", g.what.c_str(), g.value, g.limit,
                g.value <= g.limit ? "met" : "NOT MET");
  }
  return 0;
}

int main(int argc, char** argv) {
  // The measured processes spend most of the run stopped. Should this
  // benchmark's parent go away meanwhile (a shell that started it in the
  // background and ended), the kernel hangs up on a process group with
  // stopped members; ignored here, the hang-up is ignored by the children too.
  signal(SIGHUP, SIG_IGN);
  try {
    return run(argc, argv);
  } catch (const Failure& f) {
    std::fprintf(stderr, "process_bench: %s\n", f.what.c_str());
    return 1;
  }
}
