// The 3-D perspective and the 800 x 600 editor plane, each over the whole
// viewport, with the model-view matrix reset; the size they are set for,
// which the frames read when they switch between viewer and modeler and the
// print routines lay text out in; and the pointer's way into the editor.
#include "render/projection.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "platform/platform.h"
#include "state/flags.h"
#include "state/screen.h"

int view_width = screen_width;
int view_height = screen_height;

namespace {

void remember_view(int width, int height) {
  view_width = width;
  view_height = height;
}

// One axis of the stretch: the vertex of screen point p is drawn at client
// position (p + 1) * client / screen (the plane starts one unit left of 0,
// and y counts down from the top here), so the pixel c is the point whose
// vertex lies nearest to c + 1, where it lies at the designed size.
int client_to_screen(int c, int client, int screen) {
  if (client <= 0 || client == screen) return c;
  return static_cast<int>(std::floor((c + 1.0) * screen / client + 0.5)) - 1;
}

}  // namespace

void resize_perspective(int width, int height) {
  if (height == 0) height = 1;
  remember_view(width, height);
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45.0, static_cast<double>(width) / static_cast<double>(height), 0.1, 100.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void resize_editor_ortho(int width, int height) {
  if (height == 0) height = 1;
  remember_view(width, height);
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1.0, editor_max_x, 0.0, screen_height, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void render_area_size(int& width, int& height) {
  if (fullscreen) {
    width = screen_width;
    height = screen_height;
  } else {
    platform_window_size(&width, &height);
  }
}

void client_to_screen_point(int client_x, int client_y, int width, int height, int* x, int* y) {
  *x = client_to_screen(client_x, width, screen_width);
  *y = client_to_screen(client_y, height, screen_height);
}
