// The SDL key map: SDL key codes to the virtual-key codes the key table is
// indexed by. Letters and digits map to their upper-case ASCII codes.
//
// A key is read by its symbol on the layout (AZERTY's A is A), with two
// exceptions taken by the key's place instead (its scancode, named after
// the US layout), as Windows' virtual keys do:
// - the number row is always 1 ... 9, 0, so that no layout needs Shift for
//   the digits (French has & é " ... there unshifted);
// - a key whose symbol the program has no use for (a Cyrillic or Greek
//   letter, say) on a letter's place is that letter, so that every letter
//   key of the design is reachable on any layout.
#include "platform/sdl/sdl_key_map.h"

#include <SDL.h>

#include "platform/keycodes.h"

namespace {

int vk_from_symbol(int32_t key) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
  switch (key) {
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    default: return 0;
  }
}

}  // namespace

int vk_from_sdl_key(int32_t key, int32_t scancode) {
  // SDL's scancodes run 1, 2, ..., 9, 0 along the number row.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
  if (scancode == SDL_SCANCODE_0) return '0';
  const int vk = vk_from_symbol(key);
  if (vk == 0 && scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + (scancode - SDL_SCANCODE_A);
  return vk;
}
