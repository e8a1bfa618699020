// Taking and restoring the frame state of frame_state.h.
#include "bench/frame_state.h"

#include <cstring>

#include "app/main_loop.h"
#include "modeler/curve_editor.h"
#include "render/frame_timer.h"
#include "surface/profile.h"
#include "viewer/viewer_frame.h"

namespace {

// How many entries the editor's points array holds.
int32_t editor_points_held(const CurveEditor& editor) {
  // An editor without a points array counts as zero entries, whatever its point_count says. Kind 1
  // keeps one more entry than it counts: with point_count 4 the array holds 5, and the fifth has
  // to travel with the rest.
  if (!editor.points) return 0;
  return editor.kind == 1 ? editor.point_count + 1 : editor.point_count;
}

// The caller owns the result, which comes from new[] and so must go back through delete[]. An
// empty vector gives null, so an array that was null at capture is null again after
// apply_frame_state. The memcpy relies on Vec3f being plain data.
Vec3f* copy_array(const std::vector<Vec3f>& from) {
  if (from.empty()) return nullptr;
  Vec3f* array = new Vec3f[from.size()];
  std::memcpy(array, from.data(), from.size() * sizeof(Vec3f));
  return array;
}

}  // namespace

// Arrays are copied by value, so the record stays valid after the globals are changed or freed.
FrameState capture_frame_state() {
  FrameState s;
  s.lighting_on = lighting_on;
  s.wireframe_on = wireframe_on;
  s.texturing_on = texturing_on;
  s.smooth_normals_on = smooth_normals_on;
  s.animation_on = animation_on;
  s.modeling_mode = modeling_mode;
  s.fullscreen = fullscreen;
  s.surface_kind = surface_kind;
  s.animation_phase = animation_phase;
  s.animation_phase_held = animation_phase_held;
  s.frames_per_second = frames_per_second;
  // The length is bounded by the array, so a text that fills it with no terminating zero is still
  // read within bounds.
  s.fps_text = std::string(fps_text, strnlen(fps_text, sizeof fps_text));
  s.camera = camera;
  s.cursor_pos[0] = cursor_pos[0];
  s.cursor_pos[1] = cursor_pos[1];
  s.keys.assign(keys, keys + 256);
  // A null array leaves the profile empty even if profile_point_count is not zero.
  if (profile_points) s.profile.assign(profile_points, profile_points + profile_point_count);
  s.has_editor = curve_editor != nullptr;
  // Without an editor the kind and the counts are set to 0, so no field of the record is left
  // indeterminate.
  s.editor_kind = s.has_editor ? curve_editor->kind : 0;
  s.editor_point_count = s.has_editor ? curve_editor->point_count : 0;
  s.editor_tangent_count = s.has_editor ? curve_editor->tangent_count : 0;
  if (s.has_editor) {
    const CurveEditor& e = *curve_editor;
    s.editor_points.assign(e.points, e.points + editor_points_held(e));
    if (e.tangents) s.editor_tangents.assign(e.tangents, e.tangents + e.tangent_count);
  }
  s.curve_kind = curve_kind;
  return s;
}

// Replaces the globals' arrays and the editor with fresh copies; pointers into the old ones dangle
// afterwards. The record itself is only read, so it can be applied again.
void apply_frame_state(const FrameState& s) {
  lighting_on = s.lighting_on;
  wireframe_on = s.wireframe_on;
  texturing_on = s.texturing_on;
  smooth_normals_on = s.smooth_normals_on;
  animation_on = s.animation_on;
  modeling_mode = s.modeling_mode;
  fullscreen = s.fullscreen;
  surface_kind = s.surface_kind;
  animation_phase = s.animation_phase;
  animation_phase_held = s.animation_phase_held;
  frames_per_second = s.frames_per_second;
  std::memset(fps_text, 0, sizeof fps_text);
  // The array was zeroed above, so a shorter text ends in a zero. One with no room left for that
  // zero is dropped whole, not cut.
  std::memcpy(fps_text, s.fps_text.data(), s.fps_text.size() < sizeof fps_text ? s.fps_text.size() : 0);
  camera = s.camera;
  cursor_pos[0] = s.cursor_pos[0];
  cursor_pos[1] = s.cursor_pos[1];
  // Reads 256 bytes whatever the vector's size, so a record filled by other means must hold that
  // many keys.
  std::memcpy(keys, s.keys.data(), 256);
  delete[] profile_points;
  profile_points = copy_array(s.profile);
  profile_point_count = static_cast<int32_t>(s.profile.size());
  delete curve_editor;
  curve_editor = nullptr;
  if (s.has_editor) {
    curve_editor = new CurveEditor(s.editor_kind);
    curve_editor->points = copy_array(s.editor_points);
    // Taken from its own field, not from the size of editor_points, which is one larger for kind
    // 1.
    curve_editor->point_count = s.editor_point_count;
    curve_editor->tangents = copy_array(s.editor_tangents);
    curve_editor->tangent_count = s.editor_tangent_count;
  }
  curve_kind = s.curve_kind;
}
