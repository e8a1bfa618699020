// The entry point, the window procedure and the main loop.
#pragma once

#include "platform/platform.h"

typedef unsigned char KeyState[256];

extern KeyState keys;
extern bool fullscreen;
extern bool window_active;

// Records keys and mouse buttons, resizes, activates, quits. A release that
// arrives before any frame saw its press is held back until one frame has
// run; losing the focus releases every key.
void window_proc(const Message& message);
// Called after each drawn frame: every press has now been seen, and the
// releases held back take effect.
void frame_saw_keys();
// The whole program: start question, window, loop, teardown. Exit code.
int spindora_main();
