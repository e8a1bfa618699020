// The desktop program's side of the page's picture comparison: runs the SDL
// build on a private Xvfb through the same states that tests/web/page_test.mjs
// drives the page through, and writes each state's 800 x 600 picture as a
// PPM. Then, with the gallery still shown, it answers the page test's frame
// timing: "frames N" on stdin draws N frames and prints "frame_ms X" (the
// median time per frame over them), "quit" ends the program with Esc.
//
//   web_reference_shots OUTPUT_DIR
//
// Every state is reached by keys and the mouse only, animation off first, so
// that each picture depends on the input alone and not on the frame rate.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

Screenshot client(XServer& x, App& app) {
  app.wait_frames(3);
  return x.screenshot(0, 0, 800, 600);
}

bool shoot(XServer& x, App& app, const std::string& dir, const std::string& name) {
  Screenshot s = client(x, app);
  const std::string path = dir + "/" + name + ".ppm";
  if (!s.save_ppm(path)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("shot %s\n", name.c_str());
  std::fflush(stdout);
  return true;
}

void click_at(XServer& x, App& app, int px, int py) {
  x.move_pointer(px, py);
  app.wait_frames(1);
  press_button(x, app, 1);
}

// Median milliseconds per frame over n frames, each frame timed on its own.
double frame_ms(App& app, int n) {
  std::vector<double> times;
  App::FrameTimes last = app.frame_times();
  while (static_cast<int>(times.size()) < n && app.running()) {
    if (!app.wait_frames(1, 30)) break;
    App::FrameTimes now = app.frame_times();
    if (now.frames > last.frames) {
      times.push_back((now.wall - last.wall) * 1000.0 / static_cast<double>(now.frames - last.frames));
      last = now;
    }
  }
  if (times.empty()) return -1;
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  XServer x(1024, 768);
  if (!x.ok()) return 1;
  App app(x.name(), source_dir());
  if (!start_windowed(x, app)) {
    std::fprintf(stderr, "the program did not start: %s\n", app.output().c_str());
    return 1;
  }
  bool ok = true;
  press(x, app, "a");
  ok = ok && shoot(x, app, dir, "gallery");
  press(x, app, "3");
  ok = ok && shoot(x, app, dir, "digit");
  press(x, app, "l");
  ok = ok && shoot(x, app, dir, "lit");
  press(x, app, "t");
  ok = ok && shoot(x, app, dir, "untextured");
  press(x, app, "t");
  press(x, app, "l");
  press(x, app, "p");
  ok = ok && shoot(x, app, dir, "wireframe");
  press(x, app, "p");
  // Flat normals show under light without the texture: each facet one shade.
  press(x, app, "l");
  press(x, app, "t");
  press(x, app, "v");
  ok = ok && shoot(x, app, dir, "faceted");
  press(x, app, "v");
  press(x, app, "t");
  press(x, app, "l");
  press(x, app, "0");
  x.key_down("h");
  ok = ok && shoot(x, app, dir, "help");
  x.key_up("h");
  // Mouse look: 8 moves of 40 pixels right and 10 down, a frame each, as
  // relative motions (SDL puts the pointer back in the middle after each).
  // SDL takes the first motion of a look as the pointer's starting place and
  // turns nothing by it (measured: one move alone leaves the gallery as it
  // was), so one more goes first; the page turns by every motion.
  for (int step = 0; step < 1 + 8; ++step) {
    x.move_pointer_by(40, 10);
    app.wait_frames(1);
  }
  ok = ok && shoot(x, app, dir, "look");
  press(x, app, "r");
  ok = ok && shoot(x, app, dir, "reset");
  enter_modeler(x, app);
  click_at(x, app, 200, 400);
  click_at(x, app, 400, 150);
  click_at(x, app, 600, 400);
  x.move_pointer(700, 300);
  ok = ok && shoot(x, app, dir, "modeler");
  // The middle button drags the second point 100 pixels down; Backspace
  // takes back the last point.
  x.move_pointer(400, 150);
  app.wait_frames(1);
  x.button_down(2);
  app.wait_frames(2);
  for (int step = 1; step <= 4; ++step) {
    x.move_pointer(400, 150 + 25 * step);
    app.wait_frames(1);
  }
  app.wait_frames(1);
  x.button_up(2);
  x.move_pointer(700, 300);
  ok = ok && shoot(x, app, dir, "dragged");
  press(x, app, "BackSpace");
  ok = ok && shoot(x, app, dir, "taken-back");
  press_button(x, app, 3);
  press(x, app, "9");
  ok = ok && shoot(x, app, dir, "surface9");
  press(x, app, "0");
  if (!ok || !app.running()) {
    std::fprintf(stderr, "a state was not reached: %s\n", app.output().c_str());
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);

  std::string command;
  while (std::getline(std::cin, command)) {
    int n = 0;
    if (std::sscanf(command.c_str(), "frames %d", &n) == 1 && n > 0) {
      std::printf("frame_ms %.4f\n", frame_ms(app, n));
      std::fflush(stdout);
    } else if (command == "quit") {
      break;
    }
  }
  press(x, app, "Escape");
  return app.wait_exit() && app.exit_code() == 0 ? 0 : 1;
}
