// One frame of the 3-D viewer: camera, toggle keys, the switch into the
// modeler, O to open the newest saved curve, surface selection, the surface
// (or the gallery of all nine), E to export what is shown, the frame rate,
// the overlays and the status line. The main loop presents the frame.
#include "viewer/viewer_frame.h"

#include <GL/gl.h>

#include "modeler/curve_editor.h"
#include "modeler/curve_storage.h"
#include "platform/keycodes.h"
#include "render/font.h"
#include "render/frame_timer.h"
#include "render/textures.h"
#include "state/animation.h"
#include "state/flags.h"
#include "state/input.h"
#include "state/status_line.h"
#include "surface/mesh.h"
#include "surface/profile.h"
#include "viewer/camera.h"
#include "viewer/viewer_exports.h"

namespace {

// The eight surfaces that kind 0 adds around the one at the origin: a 3 x 3
// grid with 5 units between neighbours.
struct GalleryPlacement {
  int32_t kind;
  float x, y, z;
};
const GalleryPlacement gallery[8] = {
    {2, -5.0f, 5.0f, 0.0f}, {3, -5.0f, 0.0f, 0.0f}, {4, -5.0f, -5.0f, 0.0f}, {5, 0.0f, -5.0f, 0.0f},
    {6, 5.0f, -5.0f, 0.0f}, {7, 5.0f, 0.0f, 0.0f},  {8, 5.0f, 5.0f, 0.0f},   {9, 0.0f, 5.0f, 0.0f},
};

// The digit keys in the order in which they win when several are held.
const int digit_order[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};

struct HelpLine {
  int column;
  int row;
  int set;
  const char* text;
};
const HelpLine help_title = {13, 3, 0, "Program: Spindora"};
const HelpLine help_credit = {13, 4, 0, "Surfaces of revolution - Earth image: NASA"};
const HelpLine help_keys[] = {
    {15, 6, 0, "Control keys:"},
    {20, 7, 1, "L - on/off lighting"},
    {20, 8, 1, "T - on/off texturing"},
    {20, 9, 1, "P - change polygon mode - drawing lines"},
    {20, 10, 1, "R - reset camera"},
    {20, 11, 1, "H - help"},
    {20, 12, 1, "mouse, button on mouse - moving"},
    {20, 13, 1, "arrow, Page Up,Page Down - moving"},
    {20, 14, 1, "shift - slow moving"},
    {20, 15, 1, "1,2,3,4,5,6,7,8,9,0 - change surface"},
    {20, 16, 1, "A - on/off animation"},
    {20, 17, 1, "V - on/off smooth normal vectors"},
    {20, 18, 1, "M - switch to modeling control curve"},
    {20, 19, 1, "  - back push right mouse button"},
};
// The keys added since the page above was laid out, one line each below it.
const HelpLine help_added_keys[] = {
    {20, 20, 1, "E - export surface to STL and OBJ files"},
    {20, 21, 1, "F12 - save picture as PNG file"},
    {20, 22, 1, "O - open newest curve file as surface 9"},
};

void print_help_line(const HelpLine& line) { print_overlay(line.column, line.row, line.text, line.set); }

// A toggle key acts once per press: its flag is cleared when it is seen.
void apply_toggle(int key, bool& flag) {
  if (keys[key]) {
    keys[key] = 0;
    flag = !flag;
  }
}

void draw_surface() {
  if (smooth_normals_on) draw_smooth_surface(20, 40);
  else draw_faceted_surface(20, 40);
}

void enter_modeler() {
  modeling_mode = !modeling_mode;
  set_up_editor_view();
  // The modeler sets no polygon mode of its own and its text must be filled.
  if (wireframe_on) glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void select_surface() {
  if (keys[VK_ADD]) {
    if (surface_kind < 9) ++surface_kind;
    keys[VK_ADD] = 0;
  } else if (keys[VK_SUBTRACT]) {
    keys[VK_SUBTRACT] = 0;
    if (surface_kind > 0) --surface_kind;
  }
  // Digits act while held and override the keypad step of the same frame.
  for (int digit : digit_order) {
    if (keys['0' + digit]) {
      surface_kind = digit;
      break;
    }
  }
}

// The main surface has been drawn. Each extra surface advances the phase once
// more as it is drawn; that advance is withdrawn after it, so the gallery
// advances the animation once per frame, like a single surface.
void draw_gallery() {
  const float saved_phase = animation_phase;
  for (const GalleryPlacement& placement : gallery) {
    surface_kind = placement.kind;
    glPushMatrix();
    glTranslatef(placement.x, placement.y, placement.z);
    draw_surface();
    animation_phase = saved_phase;
    glPopMatrix();
  }
  surface_kind = 0;
}

void print_overlays() {
  print_overlay(0, 0, fps_text, 0);
  if (surface_kind >= 1 && surface_kind <= 9) print_overlay(6, 0, surface_names[surface_kind], 1);
  if (!keys['H']) return;
  print_help_line(help_title);
  glColor3f(0.9f, 0.9f, 1.0f);
  print_help_line(help_credit);
  glColor3f(1.0f, 1.0f, 1.0f);
  for (const HelpLine& line : help_keys) print_help_line(line);
  for (const HelpLine& line : help_added_keys) print_help_line(line);
}

}  // namespace

void draw_viewer_frame() {
  if (modeling_mode) {
    draw_modeler_frame();
    return;
  }

  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  update_camera();

  // Each toggle flips on its key; its GL state is applied in every frame.
  apply_toggle('L', lighting_on);
  if (lighting_on) glEnable(GL_LIGHTING);
  apply_toggle('P', wireframe_on);
  glPolygonMode(GL_FRONT_AND_BACK, wireframe_on ? GL_LINE : GL_FILL);
  apply_toggle('T', texturing_on);
  // Texturing is enabled whenever a viewer frame starts, so binding suffices.
  if (texturing_on) glBindTexture(GL_TEXTURE_2D, texture_ids[1]);
  else glDisable(GL_TEXTURE_2D);
  apply_toggle('V', smooth_normals_on);
  apply_toggle('A', animation_on);

  // M is left set: the first modeler frame clears it and starts a new curve.
  if (keys['M']) {
    enter_modeler();
    return;
  }

  // O opens the newest curve file of the output folder as surface 9's
  // profile (a curve lost to F1 is one key away), drawn in this frame.
  if (keys['O']) {
    keys['O'] = 0;
    open_newest_curve_file();
  }

  select_surface();

  glColor3f(1.0f, 1.0f, 1.0f);
  draw_surface();
  if (surface_kind == 0) draw_gallery();
  // E: the surfaces as just drawn, at this frame's phase, go to files.
  if (keys['E']) {
    keys['E'] = 0;
    export_shown_surfaces();
  }

  // The overlays are drawn filled, unlit and with the font texture.
  if (wireframe_on) glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glDisable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);

  measure_frame_rate();
  print_overlays();
  if (const char* status = current_status_line()) {
    print_overlay(0, bottom_text_row(), fit_status_line(status, text_columns()).c_str(), 0);
  }
}
