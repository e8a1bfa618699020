// The entry point, the window procedure and the main loop.
#pragma once

#include "platform/platform.h"

typedef unsigned char KeyState[256];

extern KeyState keys;
extern bool fullscreen;
extern bool window_active;

// Records keys and mouse buttons, resizes, activates, quits.
void window_proc(const Message& message);
// The whole program: start question, window, loop, teardown. Exit code.
int spindora_main();
