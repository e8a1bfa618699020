// Whole frames of the two builds side by side: the Linux program (SDL2) and
// the Windows program (the Win32 layer, spindora.exe run by Wine), each
// started as a user starts it, answered No (a window), left drawing the
// gallery flat out in its 800 x 600 window on the same private Xvfb. The two
// run one after the other, the order swapped from round to round, so that
// machine noise falls on both alike; the figure is the median over the
// rounds of the ratio of their frame times.
//
// Frames are counted inside each process: for the Linux program by the
// end-to-end harness's preloaded counter (one glClear a frame), for the
// Windows one by Wine's own frame-rate trace (WINEDEBUG=+fps: a line with the
// frames a second of each period of about 1.5 s, counted at SwapBuffers),
// since the preloaded counter cannot reach the GL that Wine loads.
//
//   build-bench/bench/wine_frame_bench [--rounds=N] [--seconds=S]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/harness.h"
#include "bench/medians.h"

namespace {

const char* const title = "Spindora";

double now_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void sleep_seconds(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

[[noreturn]] void fail(const std::string& what, App* app = nullptr) {
  std::fprintf(stderr, "wine_frame_bench: %s\n", what.c_str());
  if (app) std::fprintf(stderr, "%s\n", app->output().c_str());
  std::exit(1);
}

void end_with_escape(XServer& x, App& app) {
  x.move_pointer(400, 300);
  x.key("Escape", 0.2);
  if (!app.wait_exit(30)) fail("the program did not end on Esc", &app);
}

// Frames a second of the Linux program over `seconds` of drawing.
double sdl_frame_rate(XServer& x, double seconds) {
  App app(x.name(), source_dir());
  if (!start_windowed(x, app)) fail("the Linux program opened no window", &app);
  if (!app.wait_frames(200, 60)) fail("the Linux program draws no frames", &app);
  const double t0 = now_seconds();
  const uint64_t f0 = app.frames();
  sleep_seconds(seconds);
  const uint64_t f1 = app.frames();
  const double t1 = now_seconds();
  end_with_escape(x, app);
  return static_cast<double>(f1 - f0) / (t1 - t0);
}

// The frame rates that Wine's trace has printed so far.
std::vector<double> traced_rates(const std::string& output) {
  std::vector<double> rates;
  const std::string mark = "@ approx ";
  for (size_t at = output.find(mark); at != std::string::npos; at = output.find(mark, at + 1)) {
    rates.push_back(std::atof(output.c_str() + at + mark.size()));
  }
  return rates;
}

// Frames a second of the Windows program: the mean of the trace's periods
// that fall within `seconds` of drawing, after two periods of warming up.
double wine_frame_rate(XServer& x, double seconds) {
  const std::map<std::string, std::string> env = {{"WINEPREFIX", SPINDORA_WINE_PREFIX},
                                                  {"WINEDEBUG", "-all,+fps"},
                                                  {"WINEDLLOVERRIDES", "mscoree,mshtml="},
                                                  {"LD_PRELOAD", ""}};
  App app(x.name(), source_dir(), env, "wine", {SPINDORA_WIN32_BINARY});
  Window question = x.wait_for_window("Start FullScreen?", 60);
  if (!question) fail("the Windows program asked no start question", &app);
  x.answer_box(question, false, "n");  // the No button's mnemonic
  if (!x.wait_for_window(title, 60)) fail("the Windows program opened no window", &app);
  x.move_pointer(400, 300);
  if (!wait_until([&] { return traced_rates(app.output()).size() >= 2; }, 60)) {
    fail("Wine printed no frame rates (is its fps trace built in?)", &app);
  }
  const size_t before = traced_rates(app.output()).size();
  sleep_seconds(seconds);
  std::vector<double> rates = traced_rates(app.output());
  end_with_escape(x, app);
  rates.erase(rates.begin(), rates.begin() + static_cast<long>(before));
  if (rates.empty()) fail("no frame-rate period ended while measuring; give more --seconds");
  double sum = 0;
  for (double r : rates) sum += r;
  return sum / static_cast<double>(rates.size());
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 5;
  double seconds = 6;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--rounds=", 9) == 0) rounds = std::max(1, std::atoi(argv[i] + 9));
    else if (std::strncmp(argv[i], "--seconds=", 10) == 0) seconds = std::max(2.0, std::atof(argv[i] + 10));
    else fail(std::string("unknown argument ") + argv[i] + " (--rounds=N --seconds=S)");
  }
  const std::string prefix_command = source_dir() + "/scripts/wine-prefix.sh '" + SPINDORA_WINE_PREFIX + "'";
  if (std::system(prefix_command.c_str()) != 0) fail("the Wine prefix could not be made");

  XServer x(1024, 768);
  if (!x.ok()) fail("no Xvfb");
  const char* threads = getenv("LP_NUM_THREADS");
  std::printf("gallery, 800 x 600 window, LP_NUM_THREADS=%s; %d rounds of %.0f s each\n",
              threads ? threads : "(unset: llvmpipe's default threads)", rounds, seconds);
  std::vector<double> ratios;
  for (int round = 1; round <= rounds; ++round) {
    double sdl = 0, wine = 0;
    if (round % 2) {
      sdl = sdl_frame_rate(x, seconds);
      wine = wine_frame_rate(x, seconds);
    } else {
      wine = wine_frame_rate(x, seconds);
      sdl = sdl_frame_rate(x, seconds);
    }
    const double ratio = sdl / wine;  // (1 / wine) / (1 / sdl)
    ratios.push_back(ratio);
    std::printf("round %d: SDL %7.1f frames/s (%.3f ms), Wine %7.1f frames/s (%.3f ms), Wine/SDL frame time %.2f\n",
                round, sdl, 1000 / sdl, wine, 1000 / wine, ratio);
    std::fflush(stdout);
  }
  const double low = *std::min_element(ratios.begin(), ratios.end());
  const double high = *std::max_element(ratios.begin(), ratios.end());
  const RatioSpread spread{median(ratios), quantile(ratios, 0.25), quantile(ratios, 0.75)};
  std::printf("Wine/SDL frame time: %s, median (quartiles) of %d rounds; rounds %.2f-%.2f\n",
              spread_text(spread).c_str(), rounds, low, high);
  return 0;
}
