// The 3-D perspective and the 800 x 600 editor plane, each over the whole
// viewport, with the model-view matrix reset; the size they are set for,
// which the frames read when they switch between viewer and modeler and the
// print routines lay text out in; and the pointer's way into the editor.
//
// In a full screen that keeps the desktop's mode (Wayland, the page) the
// picture is letterboxed: both projections go to the largest 4:3 viewport
// in the middle of the output, the rest stays as glClear left it, black, and
// the pointer is mapped through the same rectangle.
#include "render/projection.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "platform/display_fit.h"
#include "platform/platform.h"
#include "state/flags.h"
#include "state/screen.h"

int view_width = screen_width;
int view_height = screen_height;
int view_left = 0;
int view_top = 0;
bool letterboxed_view = false;

namespace {

void remember_view(int width, int height) {
  view_width = width;
  view_height = height;
}

// The viewport for a width x height drawable: all of it, or in a
// letterboxed full screen the 4:3 rectangle in its middle.
void set_viewport(int width, int height) {
  if (!letterboxed_view) {
    view_left = view_top = 0;
    remember_view(width, height);
    glViewport(0, 0, width, height);
    return;
  }
  const PictureArea area = letterbox(width, height, screen_width, screen_height);
  view_left = area.x;
  view_top = area.y;
  remember_view(area.width, area.height > 0 ? area.height : 1);
  // GL counts the viewport's y from the bottom.
  glViewport(area.x, height - area.y - area.height, area.width, area.height);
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
  set_viewport(width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45.0, static_cast<double>(view_width) / static_cast<double>(view_height), 0.1, 100.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void resize_editor_ortho(int width, int height) {
  if (height == 0) height = 1;
  set_viewport(width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1.0, editor_max_x, 0.0, screen_height, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void render_area_size(int& width, int& height) {
  if (fullscreen && !letterboxed_view) {
    width = screen_width;
    height = screen_height;
  } else {
    platform_window_size(&width, &height);
  }
}

void pointer_to_screen_point(int client_x, int client_y, int* x, int* y) {
  client_to_screen_point(client_x - view_left, client_y - view_top, view_width, view_height, x, y);
}

void client_to_screen_point(int client_x, int client_y, int width, int height, int* x, int* y) {
  *x = client_to_screen(client_x, width, screen_width);
  *y = client_to_screen(client_y, height, screen_height);
}
