// The frame timer, the measured frame rate and its text form.
#pragma once

#include <cstdint>

#include "state/animation.h"  // frames_per_second, written here only

struct FrameTimer {
  int64_t frequency;    // ticks per second (1000 for the millisecond clock)
  float resolution;     // seconds per tick
  uint32_t start_ms;    // millisecond clock at the last (re)start
  bool use_counter;     // true when the high-resolution counter is used
  int64_t start_count;  // counter reading at the last (re)start
};

extern FrameTimer frame_timer;
extern char fps_text[20];  // frames_per_second with 4 significant digits

void timer_start(FrameTimer& timer);
double timer_elapsed(const FrameTimer& timer);

// Writes value in the general format with 4 significant digits ("60.",
// "62.5", "1.e+004") into text, which holds at least 20 characters.
void format_general4(double value, char* text);

// One frame-rate measurement: frames_per_second from the elapsed time, timer
// restarted, fps_text written.
void measure_frame_rate();
