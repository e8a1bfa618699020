// The curve editor: turns left clicks into the points of a Bezier control
// curve, or alternately into the points and tangent ends of a Hermite curve,
// draws the curve being built with its construction lines every frame, and
// converts a finished curve into normalized profile points. Also the release
// of the editor and the profile at window teardown.
//
// Positions are editor coordinates: the screen cursor (x, y) read by the
// modeler frame into cursor_pos becomes (x, 599 - y, 0), y growing upwards.
// The arrays grow by one reallocation per insertion and shrink by one when
// Backspace takes a click back, so each always has exactly the entries the
// curve needs. When no memory can be had for an insertion, the click is
// dropped and the curve stays as it was. The middle button drags a clicked
// point or tangent end (see drag in curve_editor.h).
#include "modeler/curve_editor.h"

#include <GL/gl.h>

#include <new>

#include "modeler/curve_drawing.h"
#include "platform/keycodes.h"
#include "state/input.h"
#include "state/profile.h"
#include "state/screen.h"

CurveEditor* curve_editor = nullptr;
int32_t curve_kind = bezier_kind;

namespace {

Vec3f cursor_position() {
  return {static_cast<float>(cursor_pos[0]), static_cast<float>(editor_max_y - cursor_pos[1]), 0.0f};
}

// Replaces array by a new one of new_size entries holding its first kept
// entries. False, with array untouched, when there is no memory.
bool reallocate(Vec3f*& array, int32_t kept, int32_t new_size) {
  Vec3f* grown = new (std::nothrow) Vec3f[new_size];
  if (!grown) return false;
  for (int32_t i = 0; i < kept; ++i) grown[i] = array[i];
  delete[] array;
  array = grown;
  return true;
}

// One construction line in its colour, then back to white.
void single_line(const Vec3f& from, const Vec3f& to, float red, float green, float blue) {
  glColor3f(red, green, blue);
  glBegin(GL_LINES);
  const GLfloat a[3] = {from.x, from.y, from.z};
  const GLfloat b[3] = {to.x, to.y, to.z};
  glVertex3fv(a);
  glVertex3fv(b);
  glEnd();
  glColor3f(1.0f, 1.0f, 1.0f);
}

void blue_line(const Vec3f& from, const Vec3f& to) { single_line(from, to, 0.0f, 0.0f, 1.0f); }
void red_line(const Vec3f& from, const Vec3f& to) { single_line(from, to, 1.0f, 0.0f, 0.0f); }

}  // namespace

CurveEditor::CurveEditor(int32_t editor_kind) : kind(editor_kind) {}

CurveEditor::~CurveEditor() {
  delete[] points;
  delete[] tangents;
}

void CurveEditor::edit_curve() {
  if (finished) {
    if (kind == bezier_kind) draw_bezier_curve(point_count + 1, points, 100);
    if (kind == hermite_kind) draw_hermite_chain(tangent_count, points, tangents, 50);
    return;
  }
  const Vec3f cursor = cursor_position();
  const bool click = keys[VK_LBUTTON] != 0;
  // Taking back and dragging come before this frame's click and drawing, so
  // the frame already shows what they did.
  if (keys[VK_BACK]) take_back();
  drag(cursor, keys[VK_MBUTTON] != 0);

  if (kind == bezier_kind) {
    // Entries 0 .. point_count - 1 are the clicked points; the trailing entry
    // at point_count follows the cursor, so the curve always ends there.
    if (click && reallocate(points, point_count, point_count + 2)) {
      points[point_count] = cursor;
      ++point_count;
      points[point_count] = cursor;
    }
    if (point_count == 0) return;
    points[point_count] = cursor;
    draw_bezier_curve(point_count + 1, points, -100);
    return;
  }

  if (kind != hermite_kind) return;

  // Clicks alternate: a point, then the end of that point's tangent.
  if (click) {
    if (point_count == tangent_count) {
      if (reallocate(points, point_count, point_count + 1)) {
        points[point_count] = cursor;
        ++point_count;
      }
    } else if (reallocate(tangents, tangent_count, tangent_count + 1)) {
      tangents[tangent_count] = minus(cursor, points[point_count - 1]);
      ++tangent_count;
    }
  }

  if (point_count > tangent_count) {
    const Vec3f& last = points[point_count - 1];
    if (tangent_count > 0) {
      // The segment the next click completes, its end tangent at the cursor.
      const Vec3f pair[2] = {tangents[tangent_count - 1], minus(cursor, last)};
      draw_hermite_segment(points + point_count - 2, pair, -100);
    } else {
      red_line(last, cursor);
    }
  }
  if (point_count > 0 && point_count == tangent_count) blue_line(points[point_count - 1], cursor);
  if (tangent_count == 1) red_line(points[0], plus(points[0], tangents[0]));
  draw_hermite_chain(tangent_count, points, tangents, -50);
}

void CurveEditor::take_back() {
  drag_index = -1;
  if (kind == bezier_kind) {
    if (point_count == 0) return;
    --point_count;
    // The trailing entry moves down into the freed slot.
    if (point_count == 0) {
      delete[] points;
      points = nullptr;
    } else {
      reallocate(points, point_count + 1, point_count + 1);
    }
    return;
  }
  if (kind != hermite_kind) return;
  if (point_count > tangent_count) {
    --point_count;
    if (point_count == 0) {
      delete[] points;
      points = nullptr;
    } else {
      reallocate(points, point_count, point_count);
    }
  } else if (tangent_count > 0) {
    --tangent_count;
    if (tangent_count == 0) {
      delete[] tangents;
      tangents = nullptr;
    } else {
      reallocate(tangents, tangent_count, tangent_count);
    }
  }
  // A shrink that finds no memory keeps the longer array; only the counts
  // matter to the curve.
}

void CurveEditor::drag(const Vec3f& cursor, bool held) {
  if (!held) {
    drag_index = -1;
    return;
  }
  if (drag_index < 0) {
    // Take hold of the nearest clicked point or tangent end (the Bezier
    // trailing entry is the cursor itself and never taken). On a tie the
    // tangent end wins: a point carries its end along, so a tangent clicked
    // onto its own point could otherwise never be pulled out again.
    float best = grab_radius * grab_radius;
    bool found = false;
    auto consider = [&](const Vec3f& item, int32_t index, bool tangent) {
      const Vec3f d = minus(item, cursor);
      const float distance = d.x * d.x + d.y * d.y;
      if (distance < best || (distance == best && !found)) {
        best = distance;
        found = true;
        drag_index = index;
        drag_tangent = tangent;
        drag_offset = d;
      }
    };
    if (kind == hermite_kind) {
      for (int32_t i = 0; i < tangent_count; ++i) consider(plus(points[i], tangents[i]), i, true);
    }
    for (int32_t i = 0; i < point_count; ++i) consider(points[i], i, false);
    return;  // taken where it is: it moves from the next frame on
  }
  const Vec3f target = plus(cursor, drag_offset);
  if (drag_tangent) {
    tangents[drag_index] = minus(target, points[drag_index]);
  } else {
    points[drag_index] = target;
  }
}

Vec3f* CurveEditor::curve_to_profile(int32_t& count) const {
  count = 0;
  if (point_count <= 0) return nullptr;
  // A Bezier editor hands over its trailing entry too: the profile is the
  // curve as last shown, ending at the cursor. Hermite tangents are dropped.
  const int32_t n = kind == bezier_kind ? point_count + 1 : point_count;
  Vec3f* profile = new (std::nothrow) Vec3f[n];
  if (!profile) return nullptr;
  for (int32_t i = 0; i < n; ++i) profile[i] = editor_to_profile(points[i]);
  count = n;
  return profile;
}

void free_curve_data() {
  delete curve_editor;
  curve_editor = nullptr;
  profile_point_count = 0;
  delete[] profile_points;
  profile_points = nullptr;
}
