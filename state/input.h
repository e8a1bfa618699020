// The input state the frames read: the key table that the window procedure
// fills, and the cursor position that the frame routines read once per frame.
#pragma once

#include <cstdint>

// One pressed flag per virtual-key code; slots 1 and 2 are the left and right
// mouse buttons.
typedef unsigned char KeyState[256];

extern KeyState keys;
extern int32_t cursor_pos[2];  // screen cursor position, read once per frame
