// The one definition of each global declared in state/input.h, with its
// initial value, and the key table's writers.
#include "state/input.h"

KeyState keys;
int32_t cursor_pos[2] = {0, 0};

namespace {
// Pressed since the last frame ran, and released before that frame.
KeyState unseen_press = {};
KeyState release_after_frame = {};
}  // namespace

void press_key(unsigned code) {
  code &= 0xFF;
  keys[code] = 1;
  unseen_press[code] = 1;
  release_after_frame[code] = 0;
}

void release_key(unsigned code) {
  code &= 0xFF;
  if (unseen_press[code]) {
    release_after_frame[code] = 1;
  } else {
    keys[code] = 0;
  }
}

void release_all_keys() {
  for (unsigned code = 0; code < 256; ++code) {
    keys[code] = 0;
    unseen_press[code] = 0;
    release_after_frame[code] = 0;
  }
}

void frame_saw_keys() {
  for (unsigned code = 0; code < 256; ++code) {
    unseen_press[code] = 0;
    if (release_after_frame[code]) {
      release_after_frame[code] = 0;
      keys[code] = 0;
    }
  }
}
