// The first-person fly camera.
#pragma once

#include "state/camera.h"  // camera, written here only
#include "state/input.h"   // cursor_pos, written here every viewer frame

void update_camera();
