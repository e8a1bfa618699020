// Which message a key event becomes, the same on every platform layer.
#pragma once

// The message a key event becomes: MSG_KEYDOWN / MSG_KEYUP, or, for keys
// pressed with Alt held, Alt itself and F10, MSG_SYSKEYDOWN / MSG_SYSKEYUP:
// such a press never reaches the key table, such a release still clears its
// key. MSG_OTHER for a key of no use (vk 0).
unsigned key_message_type(int vk, bool alt_held, bool down);
