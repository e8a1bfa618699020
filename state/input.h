// The input state the frames read: the key table that the window procedure
// fills, and the cursor position that the frame routines read once per frame.
#pragma once

#include <cstdint>

// One pressed flag per virtual-key code; slots 1 and 2 are the left and right
// mouse buttons.
typedef unsigned char KeyState[256];

extern KeyState keys;
extern int32_t cursor_pos[2];  // read once per frame: the look's point in the viewer, the 800 x 600 screen point under the pointer in the modeler

// The key table's writers. A press sets the key at once. A release that comes
// before any frame has seen its press is held back until one frame has run,
// so a tap shorter than a frame still counts as down for exactly one frame.
void press_key(unsigned code);
void release_key(unsigned code);
// Every key up at once, nothing held back (the focus went elsewhere: no key
// can be released in this window any more).
void release_all_keys();
// Called after each frame: every press has been seen, and the releases held
// back take effect.
void frame_saw_keys();
