// Placeholder frame timer; replaced by the real one.
#include "render/frame_timer.h"

FrameTimer frame_timer;
float frames_per_second = 0.0f;
char fps_text[20];

void timer_start(FrameTimer& timer) { timer = FrameTimer{}; }
double timer_elapsed(const FrameTimer&) { return 0.0; }
void timer_restart(FrameTimer&) {}
void format_general4(double, char* text) { text[0] = '\0'; }
void measure_frame_rate() {}
