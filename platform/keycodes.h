// Virtual-key codes: the indices of the key table. The platform turns its own
// key events into these codes; the frame routines read the table by them.
#pragma once

enum : int {
  VK_LBUTTON = 0x01,
  VK_RBUTTON = 0x02,
  VK_MBUTTON = 0x04,
  VK_BACK = 0x08,  // Backspace
  VK_SHIFT = 0x10,
  VK_MENU = 0x12,  // Alt
  VK_ESCAPE = 0x1B,
  VK_PRIOR = 0x21,  // Page Up
  VK_NEXT = 0x22,   // Page Down
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_ADD = 0x6B,       // keypad +
  VK_SUBTRACT = 0x6D,  // keypad -
  VK_F1 = 0x70,
  VK_F10 = 0x79,
  VK_F12 = 0x7B,
};
// Letters and digits are their upper-case ASCII codes: 'A' = 0x41, '0' = 0x30.
