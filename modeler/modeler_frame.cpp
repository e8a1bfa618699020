// The modeler frame, drawn instead of the viewer frame while modeling_mode is
// set: the modeler's keys (M new curve, 1 / 2 kind of the next curve, right
// button or K finish, H help), the cursor cross, one editing step of the live
// CurveEditor (left click, Backspace, middle-button drag), S to save the
// curve being drawn, P to show the preview of surface 9 (curve_preview.h),
// and the overlay. Finishing hands the curve to the Bezier
// surface as its profile, saves it as a new curve file in the output folder
// too (so that F1 or Esc cannot lose it later), and returns to the viewer.
//
// A frame can find no editor: the M press that started the modeler may have
// been released before the first modeler frame, or the full-screen switch
// may have torn the window down (freeing the editor) while modeling_mode
// stayed set, leaving the new window in the perspective projection. Such a
// frame starts a fresh, empty curve of curve_kind and puts the editor
// projection and the font texture back, so the user goes on modeling.
#include <GL/gl.h>

#include <cinttypes>
#include <cstdio>
#include <new>
#include <string>

#include "modeler/curve_editor.h"
#include "modeler/curve_file.h"
#include "modeler/curve_preview.h"
#include "modeler/curve_storage.h"
#include "platform/keycodes.h"
#include "platform/platform.h"
#include "render/font.h"
#include "render/frame_timer.h"
#include "render/projection.h"
#include "render/textures.h"
#include "state/flags.h"
#include "state/input.h"
#include "state/profile.h"
#include "state/screen.h"
#include "state/status_line.h"

namespace {

// The help's line about the program names the system this build runs on.
#if defined(__EMSCRIPTEN__)
const char* const about_line = "Spindora: surfaces of revolution on WebGL";
#elif defined(_WIN32)
const char* const about_line = "Spindora: surfaces of revolution on Win32 and OpenGL";
#else
const char* const about_line = "Spindora: surfaces of revolution on SDL2 and Mesa";
#endif

constexpr int key_m = 'M';
constexpr int key_k = 'K';
constexpr int key_h = 'H';
constexpr int key_s = 'S';
constexpr int key_p = 'P';
constexpr int key_1 = '1';
constexpr int key_2 = '2';

void start_lost_editor() {
  curve_editor = new (std::nothrow) CurveEditor(curve_kind);
  set_up_editor_view();
}

void draw_cursor_cross() {
  const int x = cursor_pos[0];
  const int y = editor_max_y - cursor_pos[1];
  glBegin(GL_LINES);
  glVertex2i(x + 5, y);
  glVertex2i(x - 5, y);
  glVertex2i(x, y + 5);
  glVertex2i(x, y - 5);
  glEnd();
}

// The curve becomes the profile of the Bezier surface and the viewer takes
// over again. Without an editor (only when none could be allocated) the
// profile is left as it was.
void finish_curve() {
  keys[key_k] = 0;
  keys[VK_RBUTTON] = 0;
  if (curve_editor) {
    curve_editor->finished = true;
    // A curve too short to make a surface (none, or one Hermite point) is
    // not kept, as no file could hold it.
    if (curve_file_profile_count(curve_file_from_editor(*curve_editor)) >= 2) save_curve(*curve_editor, false);
    int32_t count = 0;
    Vec3f* profile = curve_editor->curve_to_profile(count);
    // A curve with points whose conversion found no memory keeps the old
    // profile rather than leaving the surface empty.
    if (profile || curve_editor->point_count <= 0) {
      delete[] profile_points;
      profile_points = profile;
      profile_point_count = count;
    }
    delete curve_editor;
    curve_editor = nullptr;
  }
  modeling_mode = !modeling_mode;
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
  int width = 0;
  int height = 0;
  render_area_size(width, height);
  resize_perspective(width, height);
  // The fly camera measures mouse movement from this point.
  platform_set_cursor(rest_x, rest_y);
}

void print_overlay_texts() {
  glEnable(GL_TEXTURE_2D);
  measure_frame_rate();
  print_in_place(0, 0, fps_text, 0);
  print_in_place(35, 0, "Mys: x =", 1);
  print_in_place(48, 0, "y =", 1);
  // fps_text has been printed; it now serves as scratch for the numbers.
  std::snprintf(fps_text, sizeof fps_text, "%" PRId32, cursor_pos[0]);
  print_in_place(44, 0, fps_text, 1);
  std::snprintf(fps_text, sizeof fps_text, "%" PRId32, editor_max_y - cursor_pos[1]);
  print_in_place(52, 0, fps_text, 1);
  print_in_place(10, 0, "Type of curve: Bezier", 1);

  if (keys[key_h]) {
    print_in_place(10, 3, "Program: Spindora - modeling control curve", 0);
    glColor3f(0.9f, 0.9f, 1.0f);
    print_in_place(13, 4, about_line, 0);
    glColor3f(1.0f, 1.0f, 1.0f);
    print_in_place(14, 6, "Controls:", 0);
    print_in_place(15, 8, "left mouse button - insert point", 1);
    print_in_place(15, 9, "right mouse button - end of creating curves", 1);
    // The keys and buttons added since, one line each below the designed ones.
    print_in_place(15, 10, "S - save curve to file", 1);
    print_in_place(15, 11, "Backspace - take back last click", 1);
    print_in_place(15, 12, "middle mouse button - drag point", 1);
    print_in_place(15, 13, "P - on/off preview of surface", 1);
    print_in_place(15, 14, "F12 - save picture as PNG file", 1);
  }
  // With the font texture still on: glyphs, not filled cells. While the
  // preview shows an outline that printing would refuse, the reason stands
  // on the status line whenever no fresher message is there.
  const char* status = current_status_line();
  std::string refusal;
  if (!status && curve_preview_on && !curve_preview_problem().empty()) {
    refusal = "Not printable: " + curve_preview_problem();
    status = refusal.c_str();
  }
  if (status) print_in_place(0, bottom_text_row(), fit_status_line(status, text_columns()).c_str(), 0);
  glDisable(GL_TEXTURE_2D);
}

}  // namespace

void set_up_editor_view() {
  int width = 0;
  int height = 0;
  render_area_size(width, height);
  resize_editor_ortho(width, height);
  glBindTexture(GL_TEXTURE_2D, texture_ids[0]);
}

void draw_modeler_frame() {
  if (keys[key_m]) {
    keys[key_m] = 0;
    delete curve_editor;
    curve_editor = new (std::nothrow) CurveEditor(curve_kind);
  } else if (!curve_editor) {
    start_lost_editor();
  }

  glDisable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glClear(GL_COLOR_BUFFER_BIT);
  glLoadIdentity();

  // Points of the 800 x 600 screen, as the editor positions are defined,
  // read from the pointer's pixel in whatever size the window has; the
  // modeler never recentres the cursor while it edits.
  int client_x = 0;
  int client_y = 0;
  platform_get_cursor(&client_x, &client_y);
  int x = 0;
  int y = 0;
  pointer_to_screen_point(client_x, client_y, &x, &y);
  cursor_pos[0] = x;
  cursor_pos[1] = y;

  // P: the preview of surface 9, beneath all the modeler draws, so the
  // curve and the cross stay on top of it.
  if (keys[key_p]) {
    keys[key_p] = 0;
    curve_preview_on = !curve_preview_on;
  }
  if (curve_preview_on && curve_editor) draw_curve_preview(*curve_editor);

  // Drawn before the colour is set: it takes the colour the last frame left,
  // which is always white.
  draw_cursor_cross();

  glColor3f(1.0f, 1.0f, 1.0f);
  if (curve_editor) curve_editor->edit_curve();

  // Each press of the button acts once, however long it is held; so does
  // each Backspace (its auto-repeat presses it again).
  keys[VK_LBUTTON] = 0;
  keys[VK_BACK] = 0;

  // The kind applies to the next editor; the current one keeps its own.
  if (keys[key_1]) {
    curve_kind = bezier_kind;
    keys[key_1] = 0;
  } else if (keys[key_2]) {
    curve_kind = hermite_kind;
    keys[key_2] = 0;
  }

  if (keys[key_s]) {
    keys[key_s] = 0;
    if (curve_editor) save_curve(*curve_editor, true);
  }

  if (keys[VK_RBUTTON] || keys[key_k]) {
    finish_curve();
    return;
  }
  print_overlay_texts();
}
