// The program's own frames as pictures: draw_viewer_frame (and through it
// the modeler frame) from the core library, on the scripted platform with a
// fixed clock, cursor and animation phase, so that every run draws the same
// frame, the frame-rate text included.
#include <GL/gl.h>

#include <cmath>
#include <cstring>

#include "app/scene.h"
#include "modeler/curve_editor.h"
#include "modeler/curve_preview.h"
#include "render/projection.h"
#include "render/textures.h"
#include "state/animation.h"
#include "state/camera.h"
#include "state/flags.h"
#include "state/input.h"
#include "state/profile.h"
#include "tests/fakes/fake_platform.h"
#include "tests/gl11/pictures.h"
#include "viewer/viewer_frame.h"

namespace {

// 60 frames per second on the scripted counter (a million ticks a second).
void tick_clock() { fake_platform.counter_value += 16667; }

void viewer_state() {
  lighting_on = false;
  wireframe_on = false;
  texturing_on = true;
  smooth_normals_on = true;
  animation_on = true;
  animation_phase = 1.0f;
  frames_per_second = 60.0f;
  modeling_mode = false;
  surface_kind = 0;
  camera = Camera{0.0f, 0.0f, 20.0f, 0.0f, 0.0f};
  std::memset(keys, 0, sizeof keys);
  fake_platform.cursor_x = 400;
  fake_platform.cursor_y = 300;
  resize_perspective(picture_width, picture_height);
  // As a viewer frame finds them after the previous one.
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
}

void viewer_frame() {
  tick_clock();
  draw_viewer_frame();
}

void gallery() {
  viewer_state();
  viewer_frame();
}

void gallery_lit() {
  viewer_state();
  lighting_on = true;
  viewer_frame();
}

void gallery_wireframe() {
  viewer_state();
  wireframe_on = true;
  viewer_frame();
}

void gallery_faceted_lit() {
  viewer_state();
  smooth_normals_on = false;
  lighting_on = true;
  viewer_frame();
}

void gallery_untextured_lit() {
  viewer_state();
  texturing_on = false;
  lighting_on = true;
  viewer_frame();
}

// The anuloid alone (its matrix turned by the profile), near and lit, from
// above and to the side.
void single_surface() {
  viewer_state();
  surface_kind = 5;
  lighting_on = true;
  camera = Camera{1.5f, 2.0f, 4.0f, 25.0f, 20.0f};
  viewer_frame();
}

void help_page() {
  viewer_state();
  keys['H'] = 1;
  viewer_frame();
}

void editor_state(int32_t kind) {
  viewer_state();
  modeling_mode = true;
  set_up_editor_view();
  delete curve_editor;
  curve_editor = new CurveEditor(kind);
  fake_platform.cursor_x = 610;
  fake_platform.cursor_y = 140;
}

// A live Bezier curve of 12 clicked points, ending at the cursor.
void modeler_bezier() {
  editor_state(bezier_kind);
  curve_editor->points = new Vec3f[13];
  curve_editor->point_count = 12;
  for (int i = 0; i <= 12; ++i) {
    const float x = 60.0f + 50.0f * static_cast<float>(i);
    const float y = std::round(300.0f + 200.0f * std::sin(0.9f * static_cast<float>(i)));
    curve_editor->points[i] = Vec3f{x, y, 0.0f};
  }
  viewer_frame();
}

// A Hermite chain of four points with three tangents: three segments and the
// one the next click completes, with the construction lines.
void modeler_hermite() {
  editor_state(hermite_kind);
  curve_editor->points = new Vec3f[4]{{100, 300, 0}, {300, 450, 0}, {500, 200, 0}, {650, 380, 0}};
  curve_editor->point_count = 4;
  curve_editor->tangents = new Vec3f[3]{{120, 200, 0}, {150, -120, 0}, {100, 160, 0}};
  curve_editor->tangent_count = 3;
  keys['H'] = 1;
  viewer_frame();
}

// The same curve with P's preview: surface 9 lit and textured in the top
// right quarter, turned by the scripted clock, in its frame.
void modeler_preview() {
  editor_state(bezier_kind);
  curve_editor->points = new Vec3f[4]{{100, 100, 0}, {250, 450, 0}, {450, 250, 0}, {610, 459, 0}};
  curve_editor->point_count = 3;
  fake_platform.milliseconds = 2000;
  curve_preview_on = true;
  viewer_frame();
  curve_preview_on = false;
}

}  // namespace

void set_up_frames() {
  reset_fake_platform();
  setup_scene();
}

std::vector<Picture> frame_pictures() {
  return {
      {"gallery", gallery},
      {"gallery-lit", gallery_lit},
      {"gallery-wireframe", gallery_wireframe},
      {"gallery-faceted-lit", gallery_faceted_lit},
      {"gallery-untextured-lit", gallery_untextured_lit},
      {"single-surface", single_surface},
      {"help-page", help_page},
      {"modeler-bezier", modeler_bezier},
      {"modeler-hermite-help", modeler_hermite},
      {"modeler-preview", modeler_preview},
  };
}
