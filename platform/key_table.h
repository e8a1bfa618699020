// The one table that turns SDL key codes into virtual-key codes.
#pragma once

#include <cstdint>

#include "platform/key_message.h"

// The virtual-key code of an SDL key code; 0 for keys the program has no use for.
int vk_from_sdl_key(int32_t sdl_keycode);
