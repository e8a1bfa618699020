// The animation state: whether the surfaces move, their phase, and the
// measured frame rate that paces the phase and the camera.
#pragma once

extern bool animation_on;
extern float animation_phase;    // radians
extern float frames_per_second;  // 1 / seconds of the last frame; 0 before the first
// Set only from SPINDORA_HOLD_PHASE (app/main.cpp): the phase stays where it
// was put, so that every frame draws the same picture for a benchmark that
// compares it with a replay. False in normal use.
extern bool animation_phase_held;
