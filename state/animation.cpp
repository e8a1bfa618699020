// The one definition of each global declared in state/animation.h, with its initial value.
#include "state/animation.h"

bool animation_on = true;
float animation_phase = 0.0f;
float frames_per_second = 0.0f;
bool animation_phase_held = false;
