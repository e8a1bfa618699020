// The one table that turns SDL key codes into virtual-key codes.
#pragma once

#include <cstdint>

// The virtual-key code of an SDL key code; 0 for keys the program has no use for.
int vk_from_sdl_key(int32_t sdl_keycode);

// The message a key event becomes: MSG_KEYDOWN / MSG_KEYUP, or, for keys
// pressed with Alt held, Alt itself and F10, MSG_SYSKEYDOWN / MSG_SYSKEYUP:
// such a press never reaches the key table, such a release still clears its
// key. MSG_OTHER for a key of no use (vk 0).
unsigned key_message_type(int vk, bool alt_held, bool down);
