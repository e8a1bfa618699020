// Everything a frame routine reads from the program's globals, as one plain
// record: taken from the benchmark's own process and put into the recording
// copy of the program (bench/frame_recorder.cpp), so that both draw the same
// frame. This file is compiled into both; each copy reads and writes the
// globals of the program it is linked with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/vec3f.h"
#include "viewer/camera.h"

struct FrameState {
  bool lighting_on, wireframe_on, texturing_on, smooth_normals_on, animation_on, modeling_mode;
  bool fullscreen;
  int32_t surface_kind;
  float animation_phase;
  bool animation_phase_held;
  float frames_per_second;
  std::string fps_text;
  Camera camera;
  int32_t cursor_pos[2];
  std::vector<unsigned char> keys;  // 256 entries
  std::vector<Vec3f> profile;       // profile_points; empty with a null array
  // The live curve editor, if any: its kind and arrays (points holds
  // point_count + 1 entries for a Bezier editor, the trailing one included).
  bool has_editor;
  int32_t editor_kind;
  int32_t editor_point_count;
  int32_t editor_tangent_count;
  std::vector<Vec3f> editor_points;
  std::vector<Vec3f> editor_tangents;
  int32_t curve_kind;
};

FrameState capture_frame_state();
void apply_frame_state(const FrameState& state);
