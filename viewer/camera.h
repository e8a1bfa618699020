// The first-person fly camera.
#pragma once

#include <cstdint>

struct Camera {
  float x, y, z;
  float pitch, yaw;  // degrees
};

extern Camera camera;
extern int32_t cursor_pos[2];  // screen cursor position, read once per frame

void update_camera();
