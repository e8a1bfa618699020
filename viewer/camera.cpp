// The fly camera: R resets it, the arrows and mouse buttons move it along the
// line of sight, the mouse and the turning keys aim it, and the result is
// loaded into the model-view matrix on which the viewer draws.
#include "viewer/camera.h"

#include <GL/gl.h>

#include <cmath>

#include "platform/keycodes.h"
#include "platform/platform.h"
#include "state/animation.h"
#include "state/screen.h"

namespace {

const double degrees_to_radians = 0.017453292;

// World units to move in this frame. The rate is 0 before the first
// measurement and infinite after a frame that took no measurable time; both
// give no movement rather than an infinite or undefined position.
double movement_step() {
  const double rate = frames_per_second;
  if (!(std::isfinite(rate) && rate > 0.0)) return 0.0;
  return (keys[VK_SHIFT] ? 5.0 : 25.0) / rate;
}

}  // namespace

void update_camera() {
  glLoadIdentity();

  if (keys['R']) {
    camera = Camera{0.0f, 0.0f, 7.0f, 0.0f, 0.0f};
    keys['R'] = 0;
  }

  const double step = movement_step();
  // The direction of this frame's move is taken before this frame's turn.
  const double p = camera.pitch * degrees_to_radians;
  const double y = camera.yaw * degrees_to_radians;
  const double dx = step * std::sin(y) * std::cos(p);
  const double dy = -step * std::sin(p);
  const double dz = -step * std::cos(y) * std::cos(p);

  if (keys[VK_UP] || keys[VK_LBUTTON]) {
    camera.x = static_cast<float>(camera.x + dx);
    camera.y = static_cast<float>(camera.y + dy);
    camera.z = static_cast<float>(camera.z + dz);
  }
  if (keys[VK_DOWN] || keys[VK_RBUTTON]) {
    camera.x = static_cast<float>(camera.x - dx);
    camera.y = static_cast<float>(camera.y - dy);
    camera.z = static_cast<float>(camera.z - dz);
  }

  int cursor_x = 0;
  int cursor_y = 0;
  platform_get_cursor(&cursor_x, &cursor_y);
  cursor_pos[0] = cursor_x;
  cursor_pos[1] = cursor_y;
  // The cursor is parked at the rest point; its offset from there is the
  // mouse movement of one frame.
  platform_set_cursor(rest_x, rest_y);

  // A held key replaces the mouse reading on its axis; keys turn 1 degree per
  // frame, the mouse 0.1 degree per pixel.
  double pitch_change;
  if (keys[VK_NEXT]) pitch_change = 1.0;
  else if (keys[VK_PRIOR]) pitch_change = -1.0;
  else pitch_change = (cursor_pos[1] - rest_y) * 0.1;

  double yaw_change;
  if (keys[VK_RIGHT]) yaw_change = 1.0;
  else if (keys[VK_LEFT]) yaw_change = -1.0;
  else yaw_change = (cursor_pos[0] - rest_x) * 0.1;

  camera.pitch = static_cast<float>(camera.pitch + pitch_change);
  camera.yaw = static_cast<float>(camera.yaw + yaw_change);

  if (camera.pitch > 90.0f) camera.pitch = 90.0f;
  else if (camera.pitch < -90.0f) camera.pitch = -90.0f;

  glRotatef(camera.pitch, 1.0f, 0.0f, 0.0f);
  glRotatef(camera.yaw, 0.0f, 1.0f, 0.0f);
  glTranslatef(-camera.x, -camera.y, -camera.z);
}
