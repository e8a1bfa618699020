// The SDL key map: SDL key codes into the virtual-key codes that index the
// key table (keys, state/input.h).
#pragma once

#include <cstdint>

#include "platform/key_message.h"

// The virtual-key code of an SDL key code; 0 for keys the program has no use for.
int vk_from_sdl_key(int32_t sdl_keycode);
