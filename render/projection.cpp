// The 3-D perspective and the 800 x 600 editor plane, each over the whole
// viewport, with the model-view matrix reset; and the size they are set for,
// which the frames read when they switch between viewer and modeler.
#include "render/projection.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "platform/platform.h"
#include "state/flags.h"
#include "state/screen.h"
#include "state/window.h"

void resize_perspective(int width, int height) {
  if (height == 0) height = 1;
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45.0, static_cast<double>(width) / static_cast<double>(height), 0.1, 100.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void resize_editor_ortho(int width, int height) {
  if (height == 0) height = 1;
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
    platform_client_size(window_handle, &width, &height);
  }
}
