// Key events to key messages: system-key presses never reach the key table.
#include "platform/key_message.h"

#include "platform/keycodes.h"
#include "platform/platform.h"

unsigned key_message_type(int vk, bool alt_held, bool down) {
  if (vk == 0) return MSG_OTHER;
  const bool system = alt_held || vk == VK_F10 || vk == VK_MENU;
  if (system) return down ? MSG_SYSKEYDOWN : MSG_SYSKEYUP;
  return down ? MSG_KEYDOWN : MSG_KEYUP;
}
