// Placeholder curve editor; replaced by the real one.
#include "modeler/curve_editor.h"

#include "surface/profile.h"

CurveEditor* curve_editor = nullptr;
int32_t curve_kind = 1;

CurveEditor::CurveEditor(int32_t editor_kind) : kind(editor_kind) {}
CurveEditor::~CurveEditor() {}
void CurveEditor::edit_curve() {}
Vec3f* CurveEditor::curve_to_profile(int32_t& count) const {
  count = 0;
  return nullptr;
}

void draw_modeler_frame() {}

void free_curve_data() {
  delete curve_editor;
  curve_editor = nullptr;
  profile_point_count = 0;
  delete[] profile_points;
  profile_points = nullptr;
}
