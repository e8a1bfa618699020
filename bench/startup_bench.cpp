// Start-up time: from the answer to the start question (a window) to the
// first presented frame, against a bare SDL window with a GL context and one
// swap, measured alternately in the same run. Every measurement is a child
// process of its own (this program again, with --side=ours or --side=bare)
// on an Xvfb of its side's own, with a deadline: a child that does not
// answer in time is killed and the run fails with its reason, as does one
// that cannot start. In each child one of its side is opened first,
// unmeasured (loading the GL driver is paid once per process), then one is
// timed. Run from anywhere (the children run in the repository root, where
// the program reads data/):
//   build-bench/bench/startup_bench [rounds]
#include <GL/gl.h>
#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/render_window.h"
#include "bench/medians.h"
#include "platform/platform.h"
#include "tests/e2e/harness.h"
#include "viewer/viewer_frame.h"

namespace {

constexpr int kDeadlineSeconds = 60;

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Ours: the window with its scene, one viewer frame drawn and presented.
// Negative if the window cannot be opened.
double time_ours() {
  auto start = std::chrono::steady_clock::now();
  if (!open_render_window("Spindora", 800, 600, 16, false)) return -1;
  draw_viewer_frame();
  platform_present();
  glFinish();
  double elapsed = seconds_since(start);
  close_render_window();
  return elapsed;
}

// The reference: a bare SDL window, a GL context, one cleared frame presented.
double time_bare() {
  auto start = std::chrono::steady_clock::now();
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("bare", 0, 0, 800, 600, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "no GL context: %s\n", SDL_GetError());
    return -1;
  }
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SDL_GL_SwapWindow(window);
  glFinish();
  double elapsed = seconds_since(start);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return elapsed;
}

// A child: one unmeasured, one measured; prints the seconds of the second.
int run_side(const std::string& side) {
  double (*time_side)() = side == "ours" ? time_ours : time_bare;
  if (time_side() < 0) return 1;
  const double seconds = time_side();
  if (seconds < 0) return 1;
  std::printf("%.9f\n", seconds);
  return 0;
}

struct Failure {
  std::string what;
};

// Runs this program as the side's child on display, and returns what it
// measured. Throws with the reason if it cannot start, fails or misses the
// deadline.
double measure(const char* self, const std::string& side, const std::string& display) {
  int out[2];
  if (pipe(out) != 0) throw Failure{side + ": no pipe"};
  const pid_t pid = fork();
  if (pid < 0) throw Failure{side + ": no child process"};
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
    close(out[1]);
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    if (chdir(SPINDORA_SOURCE_DIR) != 0) _exit(126);
    const std::string option = "--side=" + side;
    execl(self, self, option.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string text;
  const auto start = std::chrono::steady_clock::now();
  bool late = false;
  while (true) {
    const double left = kDeadlineSeconds - seconds_since(start);
    if (left <= 0) {
      late = true;
      break;
    }
    pollfd ready{out[0], POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left * 1000) + 1) <= 0) continue;
    char buffer[512];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  close(out[0]);
  if (late) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  if (late) throw Failure{side + ": no first frame within " + std::to_string(kDeadlineSeconds) + " s\n" + text};
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw Failure{side + ": the child failed (" +
                  (WIFEXITED(status) ? "exit code " + std::to_string(WEXITSTATUS(status))
                                     : "signal " + std::to_string(WTERMSIG(status))) +
                  ")\n" + text};
  }
  char* end = nullptr;
  const double seconds = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || seconds <= 0) throw Failure{side + ": no time in the child's output\n" + text};
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strncmp(argv[1], "--side=", 7) == 0) return run_side(argv[1] + 7);
  int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
  if (rounds < 1) rounds = 1;
  try {
    // A display of its own for each side, so that neither waits on the
    // other's windows or on a server another run shares.
    XServer ours_display, bare_display;
    if (!ours_display.ok() || !bare_display.ok()) {
      throw Failure{"no Xvfb (it did not start, or gave no display within its deadline)"};
    }
    std::vector<double> ours, bare, ratios;
    for (int i = 0; i < rounds; ++i) {
      bare.push_back(measure(argv[0], "bare", bare_display.name()));
      ours.push_back(measure(argv[0], "ours", ours_display.name()));
    }
    const RatioSpread ratio = ratio_spread(ours, bare);
    std::printf("start-up, %d rounds, each side a process of its own on its own Xvfb: ours %.2f ms, bare SDL "
                "window %.2f ms (medians); ours / bare %s\n",
                rounds, median(ours) * 1000.0, median(bare) * 1000.0, spread_text(ratio).c_str());
  } catch (const Failure& f) {
    std::fprintf(stderr, "startup_bench: %s\n", f.what.c_str());
    return 1;
  }
  return 0;
}
