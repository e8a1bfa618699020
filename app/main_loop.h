// The entry point, the window procedure and the main loop.
#pragma once

#include "platform/platform.h"
#include "state/flags.h"  // fullscreen and window_active, written by the loop
#include "state/input.h"  // keys, filled by window_proc

// Records keys and mouse buttons, resizes, activates, quits.
void window_proc(const Message& message);
// The whole program: start question, window, loop, teardown. Exit code.
int spindora_main();
