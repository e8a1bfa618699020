// Scene setup: the fixed OpenGL state every frame assumes (textures, depth
// test, one viewer-fixed directional light, one material), the font, the
// frame timer, the parked cursor and the default Bezier profile.
#include "app/scene.h"

#include <GL/gl.h>

#include "platform/platform.h"
#include "render/font.h"
#include "render/frame_timer.h"
#include "render/textures.h"
#include "state/profile.h"
#include "state/screen.h"

bool setup_scene() {
  if (!load_textures()) return false;

  glEnable(GL_TEXTURE_2D);
  glShadeModel(GL_SMOOTH);
  glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);

  const GLfloat no_ambient[] = {0.0f, 0.0f, 0.0f, 1.0f};
  const GLfloat white_light[] = {1.0f, 1.0f, 1.0f, 1.0f};
  // Directional, from the viewer's side: the model-view is the identity here
  // and the position is never given again, so the light moves with the eye.
  const GLfloat light_direction[] = {0.0f, 0.0f, 1.0f, 0.0f};
  const GLfloat material_colour[] = {0.8f, 0.8f, 0.8f, 1.0f};
  const GLfloat material_specular[] = {0.9f, 0.9f, 0.9f, 1.0f};
  const GLfloat material_shininess[] = {128.0f};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, no_ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, white_light);
  glLightfv(GL_LIGHT0, GL_POSITION, light_direction);
  glEnable(GL_LIGHT0);
  glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, material_colour);
  glMaterialfv(GL_FRONT, GL_SPECULAR, material_specular);
  glMaterialfv(GL_FRONT, GL_SHININESS, material_shininess);

  build_font();
  timer_start(frame_timer);
  platform_show_cursor(false);
  platform_set_cursor(rest_x, rest_y);

  // The previous profile, if any, was freed by the teardown before this open.
  install_default_profile();
  return true;
}
