// The 2-D control-curve editor (curve_editor.cpp): a curve's points and
// tangents, the clicks that add them, take-back and the middle-button drag;
// the live editor and the kind of the next one. Also declares the modeler
// frame's entry points, which modeler/modeler_frame.cpp defines.
#pragma once

#include <cstdint>

#include "state/screen.h"
#include "state/vec3f.h"

// The two kinds of control curve.
constexpr int32_t bezier_kind = 1;
constexpr int32_t hermite_kind = 2;

class CurveEditor {
 public:
  explicit CurveEditor(int32_t kind);
  ~CurveEditor();
  CurveEditor(const CurveEditor&) = delete;
  CurveEditor& operator=(const CurveEditor&) = delete;

  void edit_curve();
  Vec3f* curve_to_profile(int32_t& count) const;

  // Takes back the last click: a Bezier point, or a Hermite point or tangent
  // end, whichever came last. Nothing when there is none.
  void take_back();
  // The middle button at the cursor (editor coordinates): pressed, it takes
  // hold of the clicked point or tangent end nearest to the cursor within
  // grab_radius pixels; held, it moves that one with the cursor, keeping the
  // offset it was taken at; released, it lets go. A Hermite point carries its
  // tangent along, so the tangent end moves with it.
  void drag(const Vec3f& cursor, bool held);

  Vec3f* points = nullptr;
  int32_t point_count = 0;
  Vec3f* tangents = nullptr;
  int32_t tangent_count = 0;
  int32_t kind;
  bool finished = false;

  // What the middle button holds: an index into points (or, with
  // drag_tangent, the tangent end of that point), or -1 for nothing.
  int32_t drag_index = -1;
  bool drag_tangent = false;
  Vec3f drag_offset = {0.0f, 0.0f, 0.0f};  // held item minus cursor
};

// How near the pointer must be to a point or tangent end to drag it.
constexpr float grab_radius = 8.0f;

// An editor position (x 0..799 right, y 0..599 up) as a point of the
// Bezier surface's profile (0..1), as finishing a curve converts it: scaled
// by 1/799 and 1/599 as floats (0.0012515645f, 0.001669449f).
inline Vec3f editor_to_profile(const Vec3f& point) {
  constexpr float profile_scale_x = 1.0f / editor_max_x;
  constexpr float profile_scale_y = 1.0f / editor_max_y;
  return {point.x * profile_scale_x, point.y * profile_scale_y, 0.0f};
}

extern CurveEditor* curve_editor;  // the live editor; null outside the modeler
extern int32_t curve_kind;         // bezier_kind or hermite_kind: kind of the next editor

void draw_modeler_frame();
// The editor projection for the render area's size, with the font texture
// bound: the view the modeler's frames draw in, set on entering the modeler.
void set_up_editor_view();
void free_curve_data();
