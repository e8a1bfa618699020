// Placeholder camera; replaced by the real one.
#include "viewer/camera.h"

Camera camera = {0.0f, 0.0f, 20.0f, 0.0f, 0.0f};
int32_t cursor_pos[2] = {0, 0};

void update_camera() {}
