// The position and aim of the first-person fly camera.
#pragma once

struct Camera {
  float x, y, z;
  float pitch, yaw;  // degrees
};

extern Camera camera;
