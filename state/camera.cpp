// The one definition of each global declared in state/camera.h, with its initial value.
#include "state/camera.h"

Camera camera = {0.0f, 0.0f, 20.0f, 0.0f, 0.0f};
