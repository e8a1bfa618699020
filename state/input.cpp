// The one definition of each global declared in state/input.h, with its initial value.
#include "state/input.h"

KeyState keys;
int32_t cursor_pos[2] = {0, 0};
