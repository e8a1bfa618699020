// The program's Message records as every layer makes them: one field set
// per kind, the others left as a Message starts. Pure, no system header:
// the layers, the Win32 message map and the scripted platform of the tests
// make their records here.
#pragma once

#include "platform/platform.h"

inline Message message_of(unsigned kind) {
  Message message;
  message.kind = kind;
  return message;
}

inline Message key_record(unsigned kind, int vk) {
  Message message = message_of(kind);
  message.key = vk;
  return message;
}

inline Message button_record(bool down, int vk_button) {
  Message message = message_of(down ? MSG_BUTTONDOWN : MSG_BUTTONUP);
  message.button = vk_button;
  return message;
}

inline Message activate_record(bool focused, bool minimized) {
  Message message = message_of(MSG_ACTIVATE);
  message.focused = focused;
  message.minimized = minimized;
  return message;
}

inline Message size_record(int width, int height) {
  Message message = message_of(MSG_SIZE);
  message.width = width;
  message.height = height;
  return message;
}

inline Message scale_record(int scale_percent) {
  Message message = message_of(MSG_SCALE);
  message.scale_percent = scale_percent;
  return message;
}

// path: valid until the next peek (the layer keeps it).
inline Message drop_record(const char* path) {
  Message message = message_of(MSG_DROPFILE);
  message.path = path;
  return message;
}

inline Message quit_record(int exit_code) {
  Message message = message_of(MSG_QUIT);
  message.exit_code = exit_code;
  return message;
}
