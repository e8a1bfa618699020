// Start-up time: from the answer to the start question (a window) to the
// first presented frame, against a bare SDL window with a GL context and one
// swap, measured alternately in the same run. Run from the repository root
// (the program reads data/ from there) on an X server:
//   xvfb-run -a -s "-screen 0 1024x768x24" build-bench/bench/startup_bench [rounds]
#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/render_window.h"
#include "platform/platform.h"
#include "viewer/viewer_frame.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Ours: the window with its scene, one viewer frame drawn and presented.
double time_ours() {
  auto start = std::chrono::steady_clock::now();
  if (!open_render_window("Spindora", 800, 600, 16, false)) {
    std::fprintf(stderr, "the window could not be opened\n");
    std::exit(1);
  }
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
    std::exit(1);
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

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
  if (rounds < 1) rounds = 1;
  // One of each first, unmeasured: loading the GL driver is paid once per
  // process by whichever comes first.
  time_bare();
  time_ours();
  std::vector<double> ours, bare;
  for (int i = 0; i < rounds; ++i) {
    bare.push_back(time_bare());
    ours.push_back(time_ours());
  }
  double ours_ms = median(ours) * 1000.0;
  double bare_ms = median(bare) * 1000.0;
  std::printf("start-up, median of %d: ours %.2f ms, bare SDL window %.2f ms, ratio %.2f\n", rounds, ours_ms,
              bare_ms, ours_ms / bare_ms);
  return 0;
}
