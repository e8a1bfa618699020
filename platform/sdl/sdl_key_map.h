// The SDL key map: SDL key codes into the virtual-key codes that index the
// key table (keys, state/input.h).
#pragma once

#include <cstdint>

#include "platform/key_message.h"

// The virtual-key code of a key: by its SDL key code (the layout's symbol),
// except that the number row and the letter places whose symbol is of no
// use to the program go by the scancode (the key's place, see
// sdl_key_map.cpp); 0 for keys the program has no use for. A scancode of 0
// (SDL_SCANCODE_UNKNOWN) leaves the symbol alone to decide.
int vk_from_sdl_key(int32_t sdl_keycode, int32_t sdl_scancode = 0);
