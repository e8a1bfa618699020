// The program's run with a window (main() in app/main.cpp calls it): the
// start question, the window procedure and the main loop.
#pragma once

#include "platform/platform.h"
#include "state/flags.h"  // fullscreen and window_active, written by the loop
#include "state/input.h"  // keys, filled by window_proc

// Records keys and mouse buttons (see press_key and release_key), resizes,
// activates, quits, opens a dropped curve file; losing the focus releases
// every key.
void window_proc(const Message& message);
// The whole program: start question, window, loop, teardown. Exit code.
// With open_path, that curve file becomes surface 9's profile once the
// window is open.
int spindora_main(const char* open_path = nullptr);
